#!/usr/bin/env python3
"""The program follows the system's proxy: built for a portal with a host name (which only the
proxy reaches), started with http_proxy naming a small loopback proxy and a no_proxy that lists
other hosts, it sends its page request through the proxy, which relays it to the portal, and
shows the page's headlines."""

import http.client
import http.server
import os
import sys
import threading
import urllib.parse

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import bar_settings, check, run, tree_rows  # noqa: E402

# The host the proxied program was built for; ".invalid" never resolves, so the page can only
# come through the proxy.
PORTAL_HOST = "portal.moriwa.invalid"
RELAY_LIMIT = 10
BAR_WIDTH = 800


class Proxy(http.server.ThreadingHTTPServer):
    """Relays GET requests with an absolute URL to the session's portal server on 127.0.0.1,
    logging each request line."""

    def __init__(self, portal_port):
        super().__init__(("127.0.0.1", 0), ProxyHandler)
        self.portal_port = portal_port
        self.requests = []


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.requests.append(self.requestline)
        target = urllib.parse.urlsplit(self.path)
        if target.hostname != PORTAL_HOST:
            self.send_error(502, "not the portal")
            return
        upstream = http.client.HTTPConnection("127.0.0.1", self.server.portal_port,
                                              timeout=RELAY_LIMIT)
        try:
            upstream.request("GET", target.path or "/")
            answer = upstream.getresponse()
            body = answer.read()
        finally:
            upstream.close()
        self.send_response(answer.status)
        for name, value in answer.getheaders():
            if name.lower() not in ("connection", "transfer-encoding", "content-length"):
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def test(s):
    rows = tree_rows(s.portal())
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
    proxy = Proxy(s.port)
    thread = threading.Thread(target=proxy.serve_forever, daemon=True)
    thread.start()
    try:
        address = "http://127.0.0.1:%d" % proxy.server_address[1]
        program = s.start_program("proxied", {"http_proxy": address,
                                              "no_proxy": "localhost,127.0.0.1,example.com"})
        bar = s.wait_for_bar(program)
        s.wait_for_get("/")
        expected = "GET http://%s:%d/ HTTP/1.1" % (PORTAL_HOST, s.port)
        print("proxy log: %s" % proxy.requests)
        check(expected in proxy.requests,
              "the proxy did not relay %r: %s" % (expected, proxy.requests), s)
        s.wait_for_tree(bar, len(rows), name="proxied-tree")
    finally:
        proxy.shutdown()
        proxy.server_close()


if __name__ == "__main__":
    sys.exit(run(test))
