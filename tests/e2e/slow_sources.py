"""Loopback servers of sources that never finish: `silent` accepts and never says a word;
`trickling` sends its headers and then one byte of the body every few seconds, for ever. Each
runs on a thread of the caller until stop(); standard library only.

    with SlowSources("silent") as server:
        urls = [server.url("/%d" % i) for i in range(20)]"""

import socket
import threading
import time

TRICKLE_GAP = 5


class SlowSources:
    def __init__(self, mode):
        if mode not in ("silent", "trickling"):
            raise ValueError(mode)
        self.mode = mode
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(512)
        self._listener.settimeout(0.2)
        self._stopping = threading.Event()
        self._connections = []
        self.accepted = 0
        self._thread = threading.Thread(target=self._serve, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self._listener.getsockname()[1], path)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stopping.set()
        self._thread.join(5)
        for connection in self._connections:
            connection.close()
        self._listener.close()

    def _serve(self):
        last_trickle = time.monotonic()
        while not self._stopping.is_set():
            try:
                connection, _ = self._listener.accept()
                self._connections.append(connection)
                self.accepted += 1
                if self.mode == "trickling":
                    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                       b"Connection: close\r\n\r\n<html>")
            except socket.timeout:
                pass
            except OSError:
                continue
            if self.mode == "trickling" and time.monotonic() - last_trickle >= TRICKLE_GAP:
                last_trickle = time.monotonic()
                for connection in list(self._connections):
                    try:
                        connection.sendall(b" ")
                    except OSError:
                        self._connections.remove(connection)
                        connection.close()
