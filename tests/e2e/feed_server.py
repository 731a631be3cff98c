#!/usr/bin/env python3
"""A loopback server for the feed tests: serves a folder like http.server, with an ETag for
every file and 304 for a request whose If-None-Match names it; answers 403 for any path under
/refused/. Logs each request as http.server does, and the If-None-Match it carried.

    feed_server.py PORT FOLDER"""

import hashlib
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        self.log_message("If-None-Match for %s: %s", self.path,
                         self.headers.get("If-None-Match", "-"))
        if self.path.startswith("/refused/"):
            self.send_error(403, "Refused")
            return None
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                etag = '"%s"' % hashlib.sha1(f.read()).hexdigest()
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.end_headers()
                return None
            self._etag = etag
        return super().send_head()

    def end_headers(self):
        etag = getattr(self, "_etag", None)
        if etag:
            self.send_header("ETag", etag)
            self._etag = None
        super().end_headers()


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)  # noqa: E731
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
