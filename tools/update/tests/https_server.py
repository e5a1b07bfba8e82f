#!/usr/bin/env python3
"""An HTTPS server on 127.0.0.1 for the updater's tests.

    https_server.py ROOT CERT KEY LOG

Serves the files under ROOT, prints its port on the first line of stdout and
appends "GET <path>" to LOG for every request. ROOT/routes holds one line per
path that behaves otherwise:

    <path> cut <n>        announces the whole file, sends n bytes, closes
    <path> stall <n>      sends n bytes, then nothing more
    <path> raw <n>        sends n bytes of the file without announcing a size
    <path> redirect <url> answers 302 to url
"""
import http.server
import os
import socketserver
import ssl
import sys
import time

root, cert, key, log = sys.argv[1:5]


def routes():
    table = {}
    try:
        with open(os.path.join(root, "routes"), encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    table[parts[0]] = (parts[1], parts[2])
    except FileNotFoundError:
        pass
    return table


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log, "a", encoding="utf-8") as f:
            f.write("GET " + self.path + "\n")
        route = routes().get(self.path)
        if route and route[0] == "redirect":
            self.send_response(302)
            self.send_header("Location", route[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name = os.path.join(root, self.path.split("?")[0].lstrip("/"))
        if self.path.startswith("/index.php"):
            name = os.path.join(root, "news.html")
        if not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as f:
            body = f.read()
        self.send_response(200)
        if route and route[0] == "raw":
            self.end_headers()
            self.wfile.write(body[: int(route[1])])
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if route and route[0] in ("cut", "stall"):
            self.wfile.write(body[: int(route[1])])
            self.wfile.flush()
            if route[0] == "stall":
                time.sleep(600)
            return
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up are what some tests do


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
