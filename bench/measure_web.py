"""The site's cost to a visitor, beside a bare page: the bytes a first
visit transfers (gzipped, fonts apart), and navigation to the first line in
headless Chromium with a cold cache, alternating with a bare page that holds
the same number of controls built by plain script; then what an idle page
does over a few seconds (timers and animation frames asked for).

    bench/measure_web.py [SITE_DIR]     RUNS=7 by default"""
import gzip
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/web/site")
runs = int(os.environ.get("RUNS", "7"))

first_visit = [p for p in site.iterdir() if p.suffix != ".woff2" and p.name not in ("LICENSE.txt", "LICENSE-fonts.txt")]
total = sum(len(gzip.compress(p.read_bytes(), 9)) for p in first_visit)
print(f"The whole site, fonts and licences apart, gzipped: {total / 1024:.1f} KiB ({len(first_visit)} files)")
for name in ("calculators.wasm", "calculators.mjs", "calculator.js"):
    print(f"  {name:<20} {len(gzip.compress((site / name).read_bytes(), 9)) / 1024:6.1f} KiB")

with tempfile.TemporaryDirectory() as bare_dir:
    bare = pathlib.Path(bare_dir)
    # As many check boxes and one text box, placed by a plain script.
    (bare / "bare.html").write_text("""<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><div id="Form1" style="position:relative;width:470px;height:290px;background:#000"></div><script>
const form = document.getElementById('Form1');
for (let i = 0; i < 31; ++i) {
  const label = document.createElement('label');
  label.style.cssText = `position:absolute;left:${8 + 104 * (i % 4)}px;top:${80 + 16 * Math.floor(i / 4)}px;color:#fff`;
  const box = document.createElement('input'); box.type = 'checkbox';
  label.append(box, 'Box ' + i); form.append(label);
}
const out = document.createElement('input'); out.id = 'Text1'; out.value = 'set x "0"'; form.append(out);
document.body.classList.add('ready');
</script></body></html>""")
    for page in site.iterdir():
        (bare / page.name).symlink_to(page.resolve())
    server = subprocess.Popen([sys.executable, str(pathlib.Path(__file__).parent.parent / "tests/scripts/serve_site.py"),
                               str(bare)], stdout=subprocess.PIPE, text=True)
    base = f"http://127.0.0.1:{server.stdout.readline().strip()}/"

    def fresh():
        options = webdriver.ChromeOptions()
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-quic",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync"]:
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    def first_line(driver, page):
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        driver.get(base + page)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.classList.contains('ready')"))
        return driver.execute_script("return performance.now()")

    timings = {"tolvane.html": [], "bare.html": []}
    driver = fresh()
    # Without the service worker: every run a cold network fetch.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    for _ in range(runs):
        for page in timings:
            timings[page].append(first_line(driver, page))
    page, bare_page = (statistics.median(timings[p]) for p in timings)
    print(f"Navigation to the first line, cold cache, median of {runs}: tolvane {page:.0f} ms, "
          f"bare page {bare_page:.0f} ms (ratio {page / bare_page:.2f})")

    # An idle page asks for nothing: count the timers and animation frames it requests.
    driver.get(base + "tolvane.html")
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.classList.contains('ready')"))
    asked = driver.execute_async_script("""
        const done = arguments[0];
        let count = 0;
        for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
            const original = window[name].bind(window);
            window[name] = (...args) => { ++count; return original(...args); };
        }
        new Promise((resolve) => setTimeout(resolve, 3000)).then(() => done(count - 1));""")
    print(f"An idle page over 3 s: {asked} timers or animation frames asked for")
    driver.quit()
    server.kill()
