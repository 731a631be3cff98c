#!/usr/bin/env python3
"""A loopback server that speaks HTTPS and plain HTTP on one port: a connection that opens with
a TLS handshake gets TLS with the given certificate, any other plain HTTP. Serves a folder as
http.server does and logs each request as it does.

    tls_server.py PORT FOLDER CERTIFICATE KEY"""

import http.server
import socket
import ssl
import sys

HANDSHAKE_RECORD = b"\x16"
# A client that opens a connection and sends nothing must not hold the accepting thread.
FIRST_BYTE_LIMIT = 5


class Server(http.server.ThreadingHTTPServer):
    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def get_request(self):
        connection, address = self.socket.accept()
        connection.settimeout(FIRST_BYTE_LIMIT)
        try:
            first = connection.recv(1, socket.MSG_PEEK)
            if first == HANDSHAKE_RECORD:
                connection = self.context.wrap_socket(connection, server_side=True)
        except OSError:
            connection.close()
            raise
        connection.settimeout(None)
        return connection, address


def main():
    port, folder, certificate, key = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    handler = lambda *a, **k: http.server.SimpleHTTPRequestHandler(  # noqa: E731
        *a, directory=folder, **k)
    with Server(("127.0.0.1", port), handler, context) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
