"""A test authority made with openssl for one run: its certificate, a server certificate for
127.0.0.1 that it signed, and one it signed that expired long ago."""

import os
import subprocess

OPENSSL_LIMIT = 30

CA_CONFIG = """[ ca ]
default_ca = test
[ test ]
dir = {folder}
database = {folder}/index.txt
new_certs_dir = {folder}
certificate = {folder}/ca.pem
private_key = {folder}/ca.key
serial = {folder}/serial
unique_subject = no
default_md = sha256
policy = anything
x509_extensions = server
[ anything ]
commonName = supplied
[ server ]
subjectAltName = IP:127.0.0.1,DNS:localhost
basicConstraints = CA:FALSE
keyUsage = digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
"""


def _openssl(folder, *args):
    done = subprocess.run(["openssl", *args], cwd=folder, capture_output=True,
                          timeout=OPENSSL_LIMIT)
    if done.returncode != 0:
        raise AssertionError("openssl %s failed: %s" % (args[0], done.stderr.decode(errors="replace")))


def make(folder):
    """Writes ca.pem, server.pem, expired.pem and server.key into folder; returns their paths
    as a dict keyed by those names."""
    with open(os.path.join(folder, "ca.cnf"), "w") as f:
        f.write(CA_CONFIG.format(folder=folder))
    open(os.path.join(folder, "index.txt"), "w").close()
    with open(os.path.join(folder, "serial"), "w") as f:
        f.write("1000\n")
    _openssl(folder, "req", "-x509", "-new", "-nodes", "-newkey", "rsa:2048", "-keyout", "ca.key",
             "-out", "ca.pem", "-days", "2", "-subj", "/CN=Moriwa test authority",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    _openssl(folder, "req", "-new", "-nodes", "-newkey", "rsa:2048", "-keyout", "server.key",
             "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    _openssl(folder, "ca", "-config", "ca.cnf", "-batch", "-notext", "-days", "2",
             "-in", "server.csr", "-out", "server.pem")
    _openssl(folder, "ca", "-config", "ca.cnf", "-batch", "-notext",
             "-startdate", "20200101000000Z", "-enddate", "20200102000000Z",
             "-in", "server.csr", "-out", "expired.pem")
    return {name: os.path.join(folder, name)
            for name in ("ca.pem", "server.pem", "expired.pem", "server.key")}
