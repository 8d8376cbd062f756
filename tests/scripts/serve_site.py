"""Serves a static site on 127.0.0.1 only, with the content types a browser
insists on for modules and WebAssembly; prints the port it took, then serves
until killed.   serve_site.py SITE_DIR

Each page gets the tests' own hook first, which records the page's errors in
window.pageErrors: not every engine's driver reads the console.

Under /slow/ (or /slowANYTHING/, a fresh address for each visit, which no
cache has) the same site is served with its module held back: the
calculators.* files wait until /release is asked for; /hold holds them again.
Under /failANYTHING/ the calculators.* files are not found; under
/throwANYTHING/ calculators.wasm is no WebAssembly, so the module throws;
under /noswANYTHING/ the service worker is not found."""
import functools
import http.server
import os
import re
import sys
import threading

HOOK = (b"<script>window.pageErrors = [];"
        b"addEventListener('error', (e) => pageErrors.push(String(e.message)));"
        b"addEventListener('unhandledrejection', (e) => pageErrors.push(String(e.reason)));</script>")

released = threading.Event()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".mjs": "text/javascript", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".woff2": "font/woff2"}

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):  # a page left while a file was on its way
            pass

    def do_GET(self):
        if self.path in ("/release", "/hold"):
            (released.set if self.path == "/release" else released.clear)()
            self.send_response(204)
            self.end_headers()
            return
        broken = re.match(r"/(fail|throw|nosw)[^/]*(/.*)", self.path)
        if broken:
            self.path = broken.group(2)
            if broken.group(1) == "fail" and self.path.startswith("/calculators."):
                self.send_error(404)
                return
            if broken.group(1) == "nosw" and self.path.startswith("/sw.js"):
                self.send_error(404)
                return
            if broken.group(1) == "throw" and self.path.startswith("/calculators.wasm"):
                self.send_response(200)
                self.send_header("Content-Type", "application/wasm")
                self.send_header("Content-Length", "8")
                self.end_headers()
                self.wfile.write(b"not wasm")
                return
        slow = re.match(r"/slow[^/]*(/.*)", self.path)
        if slow:
            self.path = slow.group(1)
            if self.path.startswith("/calculators."):
                released.wait(60)
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not path.endswith(".html") or not os.path.isfile(path):
            return super().do_GET()
        body = open(path, "rb").read().replace(b"<head>", b"<head>\n" + HOOK, 1)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
