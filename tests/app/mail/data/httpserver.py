#!/usr/bin/env python3
"""The tests' web server on 127.0.0.1 and an ephemeral port (printed first).

httpserver.py ROOT
GET /ten: ten bytes; /empty: an empty answer; /page: a page with a body;
/nobody: a page without one; /files/NAME: the file NAME of ROOT; anything
else 404. POST: a page whose body holds the request's content type, "|"
and its body."""
import http.server
import os
import sys

ROOT = sys.argv[1]
PAGE = b"<html><head><title>t</title></head><body><p>Hello <b>there</b></p>\n</body></html>"
NOBODY = b"<html><head><title>t</title></head></html>"


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, body, kind="text/html"):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/ten":
            self.answer(b"0123456789", "application/octet-stream")
        elif self.path == "/empty":
            self.answer(b"")
        elif self.path == "/page":
            self.answer(PAGE)
        elif self.path == "/nobody":
            self.answer(NOBODY)
        elif self.path.startswith("/files/"):
            path = os.path.join(ROOT, os.path.basename(self.path))
            if not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                self.answer(f.read(), "application/octet-stream")
        else:
            self.send_error(404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        kind = self.headers.get("Content-Type", "").encode()
        self.answer(b"<html><body>" + kind + b"|" + body + b"</body></html>")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
