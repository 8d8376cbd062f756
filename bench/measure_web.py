"""The site's cost to a visitor, beside a bare page: the bytes a first visit
to a calculator transfers (gzipped), and in headless Chromium with a cold
cache, alternating with a bare page that holds the same number of controls
built by plain script: navigation to the first line (the first contentful
paint; the line is in the page's HTML, and a click on a box counts from
then: kept by the page's head till the module is ready) and to the module
ready (the page's body marked so: a click kept till then is applied and
the line shows it; the bare page's script has run); then what an idle page
does over a few seconds (timers and animation frames asked for).

    bench/measure_web.py [SITE_DIR]     RUNS=9 by default"""
import gzip
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/web/site")
source = pathlib.Path(__file__).resolve().parent.parent
runs = int(os.environ.get("RUNS", "9"))


def gzipped(data):
    return len(gzip.compress(data, 9))


# Any calculator's page would do: the one measured is this bench's data (the
# most boxes, so the largest page).
MEASURED = "tolvane"
# What a first visit to it fetches: the page and everything it names.
page = (site / f"{MEASURED}.html").read_bytes()
fetched = [f"{MEASURED}.html", "calculator.js", "calculators.mjs", "calculators.wasm", "banner.gif",
           "manifest.webmanifest", "icon-192.png"] + [p.name for p in site.glob("*.woff2")]
total = sum(gzipped((site / name).read_bytes()) for name in fetched)
# The page as it was before it held its window: the same page, its form empty.
empty = re.sub(rb'(<div id="Form1"[^>]*>).*?(</div><p id="note")', rb"\1\2", page, flags=re.S)
print(f"A first visit to {MEASURED}, gzipped: {total / 1024:.1f} KiB in {len(fetched)} files, of which the fonts "
      f"{sum(gzipped(p.read_bytes()) for p in site.glob('*.woff2')) / 1024:.1f} KiB")
print(f"  the page {gzipped(page) / 1024:.1f} KiB, its opening state (the window written in) "
      f"{(gzipped(page) - gzipped(empty)) / 1024:.1f} KiB of it, the style in it (style.css) "
      f"{gzipped((site / 'style.css').read_bytes()) / 1024:.1f} KiB")
for name in ("calculators.wasm", "calculators.mjs", "calculator.js"):
    print(f"  {name:<20} {gzipped((site / name).read_bytes()) / 1024:6.1f} KiB")

# When the body is marked ready (the first click counts), seen as it happens.
READY_SEEN = """
new MutationObserver((changes, observer) => {
    if (document.body && document.body.classList.contains('ready')) {
        window.readyAt = performance.now();
        observer.disconnect();
    }
}).observe(document, {attributes: true, subtree: true, attributeFilter: ['class']});"""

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
    for file in site.iterdir():
        (bare / file.name).symlink_to(file.resolve())
    server = subprocess.Popen([sys.executable, str(source / "tests/scripts/serve_site.py"), str(bare)],
                              stdout=subprocess.PIPE, text=True)
    base = f"http://127.0.0.1:{server.stdout.readline().strip()}/"

    options = webdriver.ChromeOptions()
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-quic",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync"]:
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # Without the service worker: every run a cold network fetch.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": READY_SEEN})

    def visit(name):
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        driver.get(base + name)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(
            "return window.readyAt !== undefined && performance.getEntriesByName('first-contentful-paint').length > 0"))
        return driver.execute_script(
            "return [performance.getEntriesByName('first-contentful-paint')[0].startTime, window.readyAt]")

    timings = {f"{MEASURED}.html": [], "bare.html": []}
    for _ in range(runs):
        for name in timings:
            timings[name].append(visit(name))
    (line, click), (bare_line, bare_click) = (
        [statistics.median(run[i] for run in timings[name]) for i in (0, 1)] for name in timings)
    print(f"Cold cache, medians of {runs}, alternating with the bare page:")
    print(f"  the first line, clicks counted from then: {MEASURED} {line:.0f} ms, bare page {bare_line:.0f} ms "
          f"(ratio {line / bare_line:.2f})")
    print(f"  the module ready, a click shown in the line: {MEASURED} {click:.0f} ms, bare page's script {bare_click:.0f} ms "
          f"(ratio {click / bare_click:.2f})")

    # The front page: its first line, and what a first visit to it fetches
    # (as the browser reports it, so a picture or a script added shows).
    def visit_front():
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        driver.get(base + "index.html")
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(
            "return document.readyState === 'complete' && "
            "performance.getEntriesByName('first-contentful-paint').length > 0"))
        return driver.execute_script(
            "return [performance.getEntriesByName('first-contentful-paint')[0].startTime, "
            "performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname.slice(1))]")
    front = [visit_front() for _ in range(runs)]
    front_files = ["index.html"] + sorted(set(front[-1][1]))
    front_bytes = sum(gzipped((site / name).read_bytes()) for name in front_files if (site / name).is_file())
    pictures = sum(gzipped((site / name).read_bytes()) for name in front_files if name.endswith(".png")
                   and not name.startswith("icon"))
    print(f"The front page: the first line {statistics.median(f[0] for f in front):.0f} ms (median of {runs}); "
          f"a first visit fetches {len(front_files)} files, {front_bytes / 1024:.1f} KiB gzipped "
          f"(the page {gzipped((site / 'index.html').read_bytes()) / 1024:.1f} KiB, the pictures {pictures / 1024:.1f} KiB)")

    # An idle page asks for nothing: count the timers and animation frames it requests.
    driver.get(base + f"{MEASURED}.html")
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.classList.contains('fitted')"))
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
