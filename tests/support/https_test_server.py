#!/usr/bin/env python3
"""A local HTTPS server for tests: serves the files of one folder on 127.0.0.1 and a port the system
chooses, with the certificate and key the test made, and prints "PORT <n>" once it listens.

    https_test_server.py FOLDER CERT KEY

Paths with a special first segment:
  /status-NNN/...   answers NNN with an empty body
  /named/NAME       serves NAME with a Content-Disposition naming "../../escaped.deb"
  /slow/NAME        serves NAME one byte at a time (a download that can be stopped part way)
  /trickle/NAME     serves NAME at 2.5 bytes a second (one byte every 0.4 s)
  /endless/NAME     serves NAME over and over without a length, until the client goes away
  /metered/LENGTH/BURST/RATE/NAME
                    declares a body of LENGTH bytes (NAME's bytes first, then filler) and sends it on
                    the test's clock: BURST bytes at once, then RATE bytes a second of the seconds
                    FOLDER/clock (a number the test writes) moved on since the request came (a
                    LENGTH of 0 declares no length and sends without end at that pace). Once a
                    body has sent all it may, it writes "CLOCK SENT" to FOLDER/pace/NAME-N (the Nth
                    request of NAME), so the test can wait for it before it moves its clock again.
Every request is appended to FOLDER/requests.log as "METHOD PATH", followed by " dsJak=VALUE" when
the request carries that header. Every body's bytes that reached the connection (until the client
went away) are appended to FOLDER/sent.log as "PATH BYTES" once the body ends.
POST /upload/...  stores the body under FOLDER/uploads/ (numbered) and answers 200.
"""
import http.server
import os
import socket
import ssl
import sys
import threading
import time

folder, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
metered_counts = {}
metered_lock = threading.Lock()


def test_clock():
    try:
        with open(os.path.join(folder, "clock")) as f:
            return float(f.read().strip() or "0")
    except (OSError, ValueError):
        return 0.0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def note(self):
        with open(os.path.join(folder, "requests.log"), "a") as log:
            token = self.headers.get("dsJak")
            extra = f" dsJak={token}" if token is not None else ""
            log.write(f"{self.command} {self.path}{extra}\n")

    def note_sent(self, count):
        with open(os.path.join(folder, "sent.log"), "a") as log:
            log.write(f"{self.path} {count}\n")

    def send_file(self, name, extra_headers=(), slow=False, pause=0.05):
        path = os.path.join(folder, "files", os.path.basename(name))
        if not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        for k, v in extra_headers:
            self.send_header(k, v)
        self.end_headers()
        sent = 0
        step = 1 if slow else 16384
        try:
            for i in range(0, len(data), step):
                self.wfile.write(data[i:i + step])
                self.wfile.flush()
                sent += len(data[i:i + step])
                if slow:
                    time.sleep(pause)
        except OSError:
            self.close_connection = True
        finally:
            self.note_sent(sent)

    def send_endless(self, name):
        path = os.path.join(folder, "files", os.path.basename(name))
        with open(path, "rb") as f:
            data = f.read() or b"x"
        # A small send buffer: what is counted as sent is close to what the client took in.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 32768)
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        sent = 0
        try:
            while True:
                self.wfile.write(data)
                self.wfile.flush()
                sent += len(data)
        except OSError:
            pass
        finally:
            self.note_sent(sent)

    def send_metered(self, length, burst, rate, name):
        path = os.path.join(folder, "files", os.path.basename(name))
        head = b""
        if os.path.isfile(path):
            with open(path, "rb") as f:
                head = f.read()
        with metered_lock:
            n = metered_counts.get(name, 0) + 1
            metered_counts[name] = n
        pace_folder = os.path.join(folder, "pace")
        os.makedirs(pace_folder, exist_ok=True)
        pace = os.path.join(pace_folder, f"{os.path.basename(name)}-{n}")
        self.send_response(200)
        if length > 0:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
            length = float("inf")
        self.end_headers()
        start = test_clock()
        sent = 0
        told = None
        try:
            while sent < length:
                now = test_clock()
                allowed = min(length, burst + int(rate * max(0.0, now - start)))
                if allowed > sent:
                    count = min(allowed - sent, 65536)
                    chunk = head[sent:sent + count]
                    chunk += b"m" * (count - len(chunk))
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    sent += count
                    continue
                if told != (now, sent):
                    told = (now, sent)
                    with open(pace + ".tmp", "w") as f:
                        f.write(f"{now} {sent}\n")
                    os.replace(pace + ".tmp", pace)
                time.sleep(0.01)
        except OSError:
            self.close_connection = True
        finally:
            self.note_sent(sent)

    def send_late(self, seconds, name):
        # The response (a body without a length and without end) comes once the test's clock has moved
        # `seconds` past the request: a download that stays under way, unanswered, meanwhile.
        start = test_clock()
        while test_clock() < start + seconds:
            time.sleep(0.01)
        self.send_endless(name)

    def do_GET(self):
        self.note()
        parts = self.path.split("/")
        first = parts[1] if len(parts) > 1 else ""
        if first.startswith("status-"):
            self.send_response(int(first[7:]))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif first == "named":
            self.send_file(parts[-1], [("Content-Disposition", 'attachment; filename="../../escaped.deb"')])
        elif first == "slow":
            self.send_file(parts[-1], slow=True)
        elif first == "trickle":
            self.send_file(parts[-1], slow=True, pause=0.4)
        elif first == "endless":
            self.send_endless(parts[-1])
        elif first == "late" and len(parts) == 4:
            self.send_late(float(parts[2]), parts[-1])
        elif first == "metered" and len(parts) == 6:
            self.send_metered(int(parts[2]), int(parts[3]), float(parts[4]), parts[-1])
        else:
            self.send_file(parts[-1])

    def do_POST(self):
        self.note()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        uploads = os.path.join(folder, "uploads")
        os.makedirs(uploads, exist_ok=True)
        n = len(os.listdir(uploads))
        with open(os.path.join(uploads, f"{n:03d}"), "wb") as f:
            f.write(body)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(f"PORT {server.server_address[1]}", flush=True)
server.serve_forever()
