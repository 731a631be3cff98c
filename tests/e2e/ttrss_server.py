#!/usr/bin/env python3
"""A private Tiny Tiny RSS on loopback for the account tests, built from Debian's packages
(tt-rss, postgresql, php-cli; scripts/install-deps installs them) without touching the system's
configuration:

- a PostgreSQL cluster of its own in a temporary folder, listening on 127.0.0.1:DB_PORT only;
- the package's schema loaded into a new database, API access enabled for the schema's user
  (admin / password);
- feeds and articles put into the database directly (the server's updater refuses to run as
  root, and it refuses feeds on loopback addresses), so a test knows every article's id;
- a copy of /usr/share/tt-rss/www with its links dereferenced and a config.php of its own,
  served by PHP's built-in server on 127.0.0.1:WEB_PORT.

Both servers run as an unprivileged user (the postgres account when the test runs as root: the
cluster and the web front refuse root) and are stopped, and the folder removed, on leaving.

    with TinyTinyRss(web_port, db_port, out_dir) as server:
        feed = server.add_feed("Feed title", "http://127.0.0.1:1/feed.xml")
        article = server.add_article(feed, "Title", "http://127.0.0.1:1/a.html")
        api = server.api()
        api.call("getHeadlines", feed_id=feed)

Run as a script, it sets up a server, prints what each step took, and stops it again."""

import glob
import hashlib
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

WWW = "/usr/share/tt-rss/www"
SCHEMA = "/usr/share/tt-rss/schema/ttrss_schema_pgsql.sql"
USER = "admin"
PASSWORD = "password"
DATABASE = "ttrss"
DB_ROLE = "ttrss"

# Time limits, in seconds.
STEP_LIMIT = 60
START_LIMIT = 30
STOP_GRACE = 5
REQUEST_LIMIT = 10
WEB_WORKERS = 4

CONFIG = """<?php
define('DB_TYPE', 'pgsql');
define('DB_HOST', '127.0.0.1');
define('DB_PORT', '{db_port}');
define('DB_USER', '{role}');
define('DB_NAME', '{database}');
define('DB_PASS', '');
define('MYSQL_CHARSET', 'UTF8');
define('SELF_URL_PATH', 'http://127.0.0.1:{web_port}/');
define('SINGLE_USER_MODE', false);
define('SIMPLE_UPDATE_MODE', false);
define('PHP_EXECUTABLE', '/usr/bin/php');
define('LOCK_DIRECTORY', '{state}/lock');
define('CACHE_DIR', '{state}/cache');
define('ICONS_DIR', '{state}/feed-icons');
define('ICONS_URL', 'feed-icons');
define('AUTH_AUTO_CREATE', true);
define('AUTH_AUTO_LOGIN', true);
define('FORCE_ARTICLE_PURGE', 0);
define('ENABLE_REGISTRATION', false);
define('REG_NOTIFY_ADDRESS', 'user@example.invalid');
define('REG_MAX_USERS', 10);
define('SESSION_COOKIE_LIFETIME', 86400);
define('SMTP_FROM_NAME', 'Tiny Tiny RSS');
define('SMTP_FROM_ADDRESS', 'noreply@example.invalid');
define('DIGEST_SUBJECT', '[tt-rss] New headlines for last 24 hours');
define('CHECK_FOR_UPDATES', false);
define('ENABLE_GZIP_OUTPUT', false);
define('PLUGINS', 'auth_internal');
define('LOG_DESTINATION', '');
define('CONFIG_VERSION', 26);
"""


class SetupError(RuntimeError):
    pass


def _pg_bin():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/pg_ctl"))
    if not found or not os.path.exists(WWW) or not shutil.which("php"):
        raise SetupError("PostgreSQL, PHP or tt-rss is missing: run scripts/install-deps test")
    return os.path.dirname(found[-1])


def _kill_with_parent():
    import ctypes
    ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _sql_text(value):
    return "'" + str(value).replace("'", "''") + "'"


class Api:
    """A minimal client of the server's JSON API, for checking what the program did."""

    def __init__(self, url):
        self.url = url
        self.sid = None

    def post(self, body):
        request = urllib.request.Request(self.url, data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=REQUEST_LIMIT) as answer:
            return json.loads(answer.read().decode("utf-8"))

    def login(self, user=USER, password=PASSWORD):
        answer = self.post({"op": "login", "user": user, "password": password})
        if answer.get("status") != 0:
            raise SetupError("login failed: %s" % answer)
        self.sid = answer["content"]["session_id"]
        return self

    def call(self, op, **params):
        answer = self.post(dict(params, op=op, sid=self.sid))
        if answer.get("status") != 0:
            raise SetupError("%s failed: %s" % (op, answer))
        return answer["content"]

    def unread(self, article):
        content = self.call("getArticle", article_id=article)
        return content[0]["unread"]

    def set_unread(self, article, unread):
        self.call("updateArticle", article_ids=str(article), mode=1 if unread else 0, field=2)


class TinyTinyRss:
    def __init__(self, web_port, db_port, out_dir):
        self.web_port = web_port
        self.db_port = db_port
        self.out_dir = out_dir
        self.url = "http://127.0.0.1:%d" % web_port
        self.timings = []
        self.password = PASSWORD
        self._root = None
        self._web = None
        self._db_started = False
        self._bin = _pg_bin()
        self._user = self._run_as_user()

    # --- life -----------------------------------------------------------------------------

    def __enter__(self):
        try:
            self._timed("folder", self._make_root)
            self._timed("cluster", self._init_cluster)
            self._timed("database", self._start_database)
            self._timed("schema", self._load_schema)
            self._timed("web copy", self._copy_web)
            self._timed("web server", self.start_web)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        self.close()

    def close(self):
        self.stop_web()
        if self._db_started:
            self._pg(["pg_ctl", "stop", "-D", self._data, "-m", "immediate", "-w",
                      "-t", str(START_LIMIT)], check=False)
            self._db_started = False
        if self._root:
            shutil.rmtree(self._root, ignore_errors=True)
            self._root = None

    def start_web(self):
        """Starts (or starts again) PHP's server on the copy of the web front."""
        log = open(os.path.join(self.out_dir, "ttrss-web.log"), "ab")
        try:
            # As a server would run it: compiled scripts kept (opcache), and a few requests
            # served at once, as many as the program sends.
            self._web = subprocess.Popen(
                ["php", "-d", "opcache.enable_cli=1", "-S", "127.0.0.1:%d" % self.web_port,
                 "-t", self._www],
                cwd=self._www, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                env=dict(os.environ, PHP_CLI_SERVER_WORKERS=str(WEB_WORKERS)),
                start_new_session=True, preexec_fn=self._as_user_then_die_with_parent)
        finally:
            log.close()
        self._wait_for_api()

    def stop_web(self):
        """Stops PHP's server and its workers (a process group of their own)."""
        if not self._web:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self._web.pid, sig)
            except ProcessLookupError:
                break
            try:
                self._web.wait(STOP_GRACE)
                # The workers go with their group; give the last ones a moment.
                deadline = time.monotonic() + STOP_GRACE
                while self._group_alive() and time.monotonic() < deadline:
                    time.sleep(0.05)
                if not self._group_alive():
                    break
            except subprocess.TimeoutExpired:
                pass
        self._web = None

    def _group_alive(self):
        try:
            os.killpg(self._web.pid, 0)
            return True
        except ProcessLookupError:
            return False

    def api(self):
        return Api(self.url + "/api/").login(USER, self.password)

    def api_calls(self):
        """How many API calls the web front has answered so far (its log names each)."""
        with open(os.path.join(self.out_dir, "ttrss-web.log"), "rb") as f:
            return f.read().count(b"POST /api/")

    # --- content --------------------------------------------------------------------------

    def add_feed(self, title, url):
        return int(self.sql("INSERT INTO ttrss_feeds (owner_uid, title, feed_url, site_url) "
                            "VALUES (1, %s, %s, %s) RETURNING id"
                            % (_sql_text(title), _sql_text(url), _sql_text(url))))

    def add_article(self, feed, title, link, unread=True, age_minutes=0, guid=None):
        entry = int(self.sql(
            "INSERT INTO ttrss_entries (title, guid, link, updated, content, content_hash, "
            "date_entered, date_updated) VALUES (%s, %s, %s, now() - interval '%d minutes', "
            "'', '', now() - interval '%d minutes', now()) RETURNING id"
            % (_sql_text(title), _sql_text(guid or link), _sql_text(link), age_minutes,
               age_minutes)))
        self.sql("INSERT INTO ttrss_user_entries (ref_id, uuid, feed_id, owner_uid, tag_cache, "
                 "label_cache, unread) VALUES (%d, '', %d, 1, '', '', %s)"
                 % (entry, feed, "true" if unread else "false"))
        return entry

    def set_password(self, password):
        """The user's password from now on (the schema's own is "password")."""
        digest = hashlib.sha1(password.encode("utf-8")).hexdigest()
        self.sql("UPDATE ttrss_users SET pwd_hash = 'SHA1:%s', salt = '' WHERE id = 1" % digest)
        self.password = password

    def set_api_access(self, enabled):
        self.sql("DELETE FROM ttrss_user_prefs WHERE owner_uid = 1 "
                 "AND pref_name = 'ENABLE_API_ACCESS'")
        self.sql("INSERT INTO ttrss_user_prefs (owner_uid, pref_name, value) "
                 "VALUES (1, 'ENABLE_API_ACCESS', '%s')" % ("true" if enabled else "false"))

    def sql(self, statement):
        """Runs one statement; returns its output (tuples only, unaligned)."""
        result = self._pg(["psql", "-h", "127.0.0.1", "-p", str(self.db_port), "-U", DB_ROLE,
                           "-d", DATABASE, "-v", "ON_ERROR_STOP=1", "-qAt", "-c", statement])
        return result.stdout.strip()

    # --- steps ----------------------------------------------------------------------------

    def _make_root(self):
        self._root = tempfile.mkdtemp(prefix="moriwa-ttrss-")
        self._data = os.path.join(self._root, "data")
        self._www = os.path.join(self._root, "www")
        self._state = os.path.join(self._root, "state")
        for sub in ("lock", "cache/images", "cache/upload", "cache/export", "cache/feeds",
                    "feed-icons"):
            os.makedirs(os.path.join(self._state, sub))
        self._give_to_user(self._root)

    def _init_cluster(self):
        self._pg(["initdb", "-D", self._data, "-U", DB_ROLE, "-A", "trust", "-E", "UTF8",
                  "--locale=C.UTF-8", "--no-sync"])

    def _start_database(self):
        options = ("-c listen_addresses=127.0.0.1 -p %d -k %s -c fsync=off "
                   "-c synchronous_commit=off -c full_page_writes=off"
                   % (self.db_port, self._root))
        self._pg(["pg_ctl", "start", "-D", self._data, "-o", options, "-w",
                  "-t", str(START_LIMIT), "-l", os.path.join(self._root, "postgres.log")])
        self._db_started = True
        self._pg(["createdb", "-h", "127.0.0.1", "-p", str(self.db_port), "-U", DB_ROLE,
                  DATABASE])

    def _load_schema(self):
        self._pg(["psql", "-h", "127.0.0.1", "-p", str(self.db_port), "-U", DB_ROLE, "-d",
                  DATABASE, "-v", "ON_ERROR_STOP=1", "-q", "-f", SCHEMA])
        self.set_api_access(True)

    def _copy_web(self):
        # The package's tree has relative links into /usr/share/javascript and a config.php
        # that links to /etc: the copy holds real files, and a config of its own.
        shutil.copytree(WWW, self._www, symlinks=False)
        config = os.path.join(self._www, "config.php")
        os.remove(config)
        with open(config, "w", encoding="utf-8") as f:
            f.write(CONFIG.format(db_port=self.db_port, web_port=self.web_port, role=DB_ROLE,
                                  database=DATABASE, state=self._state))
        self._give_to_user(self._root)

    def _wait_for_api(self):
        deadline = time.monotonic() + START_LIMIT
        api = Api(self.url + "/api/")
        while True:
            try:
                if api.post({"op": "getApiLevel"}).get("status") is not None:
                    return
            except (OSError, ValueError):
                pass
            if self._web.poll() is not None or time.monotonic() > deadline:
                raise SetupError("the web front did not answer on %s (see ttrss-web.log)"
                                 % self.url)
            time.sleep(0.1)

    # --- helpers --------------------------------------------------------------------------

    def _timed(self, name, step):
        start = time.monotonic()
        step()
        self.timings.append((name, time.monotonic() - start))

    @staticmethod
    def _run_as_user():
        if os.getuid() != 0:
            return None
        return pwd.getpwnam("postgres")

    def _give_to_user(self, path):
        if not self._user:
            return
        for folder, dirs, files in os.walk(path):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.lchown(name, self._user.pw_uid, self._user.pw_gid)

    def _as_user_then_die_with_parent(self):
        _kill_with_parent()
        if self._user:
            os.setgid(self._user.pw_gid)
            os.setgroups([])
            os.setuid(self._user.pw_uid)

    def _pg(self, args, check=True):
        program = os.path.join(self._bin, args[0])
        env = dict(os.environ, PGHOST="127.0.0.1", HOME=self._root or "/tmp")
        result = subprocess.run([program] + args[1:], env=env, cwd=self._root,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=STEP_LIMIT, preexec_fn=self._as_user_then_die_with_parent)
        if check and result.returncode != 0:
            raise SetupError("%s failed (%d): %s" % (args[0], result.returncode,
                                                     result.stderr.strip()[-2000:]))
        return result


def main():
    web_port = int(sys.argv[1]) if len(sys.argv) > 1 else 23932
    db_port = int(sys.argv[2]) if len(sys.argv) > 2 else web_port + 1
    start = time.monotonic()
    with TinyTinyRss(web_port, db_port, tempfile.gettempdir()) as server:
        feed = server.add_feed("Probe feed", "http://127.0.0.1:1/probe.xml")
        article = server.add_article(feed, "Probe", "http://127.0.0.1:1/probe.html")
        api = server.api()
        api.set_unread(article, False)
        assert not api.unread(article)
        for name, seconds in server.timings:
            print("%-12s %6.2f s" % (name, seconds))
        print("%-12s %6.2f s" % ("ready", time.monotonic() - start))
    print("%-12s %6.2f s" % ("stopped", time.monotonic() - start))


if __name__ == "__main__":
    main()
