"""The servers page's first paint beside a calculator page's: in headless
Chromium with a cold cache, alternating, the navigation to the first
contentful paint of bitmaskcalc serve's page (four scripted servers, one of
them dead) and of the site's Tolvane page (served by Python's own server);
medians of RUNS. Then the servers page's bytes.

    bench/measure_serve_page.py BITMASKCALC [SITE_DIR]     RUNS=9 by default"""
import functools
import http.server
import os
import pathlib
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver

program = sys.argv[1]
site = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else "build/web/site")
scripts = pathlib.Path(__file__).resolve().parent.parent / "tests" / "scripts"
runs = int(os.environ.get("RUNS", "9"))
work = pathlib.Path(tempfile.mkdtemp())


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


children = []
entries = []
for name, dialect in (("ffa", "maintained-new"), ("duel", "original-new"), ("ctf", "maintained-old")):
    port = free_port()
    children.append(subprocess.Popen(["timeout", "600", "/usr/bin/python3", str(scripts / "dialect_server.py"), dialect,
                                      str(port), "secret"], stderr=subprocess.DEVNULL))
    entries.append(f'[servers.{name}]\naddress = "127.0.0.1:{port}"\npassword = "team"\n')
entries.append('[servers.dead]\naddress = "127.0.0.1:9"\n')
servers = work / "servers.toml"
servers.write_text('[passwords]\nteam = "secret"\n\n' + "\n".join(entries))
servers.chmod(0o600)
env = dict(os.environ, XDG_RUNTIME_DIR=str(work), XDG_CONFIG_HOME=str(work))
serve = subprocess.Popen([program, "serve", "--servers", str(servers), "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, env=env, text=True)
children.append(serve)
address = serve.stdout.readline().split(" ", 2)[2].strip()

calculator = None
if (site / "tolvane.html").exists():
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=str(site))
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    calculator = f"http://127.0.0.1:{httpd.server_address[1]}/tolvane.html"

PAINT = "return (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime || null"


def first_paint(url):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", f"--user-data-dir={tempfile.mkdtemp(dir=work)}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(options=options)
    try:
        driver.get(url)
        for _ in range(100):
            painted = driver.execute_script(PAINT)
            if painted:
                return painted
            time.sleep(0.05)
        return None
    finally:
        driver.quit()


page, other = [], []
try:
    for _ in range(runs):
        page.append(first_paint(address))
        if calculator:
            other.append(first_paint(calculator))
    print(f"the servers page: first contentful paint {statistics.median(page):.0f} ms (median of {runs})")
    if other:
        print(f"Tolvane's page: first contentful paint {statistics.median(other):.0f} ms "
              f"({statistics.median(page) / statistics.median(other):.2f}x)")
    sizes = sum(len(p.read_bytes()) for p in (pathlib.Path(__file__).resolve().parent.parent / "serve" / "page").iterdir())
    print(f"the servers page's files: {sizes / 1024:.1f} KiB")
finally:
    for child in children:
        child.terminate()
