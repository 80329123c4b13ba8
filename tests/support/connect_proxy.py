#!/usr/bin/env python3
"""A local proxy for tests that asks for credentials: it takes CONNECT requests on 127.0.0.1 and a port
the system chooses, prints "PORT <n>" once it listens, and

  - answers 407 with "Proxy-Authenticate: Basic" (and closes) to a CONNECT without the user name and
    password it was given, or with others;
  - with them, answers 200 and tunnels to 127.0.0.1 at the port asked for (only "localhost" or
    "127.0.0.1" are tunnelled to; nothing leaves loopback).

    connect_proxy.py FOLDER USER PASSWORD

Every request is appended to FOLDER/connects.log as "METHOD TARGET CREDENTIALS", CREDENTIALS being
"none", "right" or "wrong" (never the credentials themselves).
"""
import base64
import os
import select
import socket
import socketserver
import sys

folder, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
expected = "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()


def note(line):
    with open(os.path.join(folder, "connects.log"), "a") as log:
        log.write(line + "\n")


def answer(sock, status, extra=""):
    sock.sendall(f"HTTP/1.1 {status}\r\n{extra}Content-Length: 0\r\nConnection: close\r\n\r\n".encode())


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = sock.recv(4096)
            if not chunk or len(data) > 65536:
                return
            data += chunk
        head, rest = data.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            return answer(sock, "400 Bad Request")
        method, target = parts[0], parts[1]
        auth = None
        for line in lines[1:]:
            name, _, value = line.partition(":")
            if name.strip().lower() == "proxy-authorization":
                auth = value.strip()
        credentials = "none" if auth is None else ("right" if auth == expected else "wrong")
        note(f"{method} {target} {credentials}")
        if method != "CONNECT":
            return answer(sock, "405 Method Not Allowed")
        if credentials != "right":
            return answer(sock, "407 Proxy Authentication Required", 'Proxy-Authenticate: Basic realm="rooms"\r\n')
        host, _, port = target.rpartition(":")
        if host not in ("localhost", "127.0.0.1") or not port.isdigit():
            return answer(sock, "403 Forbidden")
        try:
            upstream = socket.create_connection(("127.0.0.1", int(port)))
        except OSError:
            return answer(sock, "502 Bad Gateway")
        with upstream:
            sock.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            if rest:
                upstream.sendall(rest)
            ends = [sock, upstream]
            while True:
                ready, _, _ = select.select(ends, [], [])
                for end in ready:
                    other = upstream if end is sock else sock
                    try:
                        chunk = end.recv(65536)
                        if not chunk:
                            return
                        other.sendall(chunk)
                    except OSError:
                        return


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
print(f"PORT {server.server_address[1]}", flush=True)
server.serve_forever()
