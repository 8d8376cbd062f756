"""The calculators' site as a browser user meets it: Debian's Chromium,
headless, driven by real mouse and key events through Selenium, against the
site served on 127.0.0.1 only.

    web_test.py SITE_DIR SOURCE_DIR PRINT_LAYOUT [AXE_JS]

Prints "ok: ..." or "FAIL: ..." a line; exits 1 on any failure."""
import re
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

site, source, print_layout = sys.argv[1:4]
axe = sys.argv[4] if len(sys.argv) > 4 else None
failures = 0


def check(name, got, want):
    global failures
    if got == want:
        print(f"ok: {name}")
    else:
        failures += 1
        print(f"FAIL: {name}: got {got!r}, expected {want!r}")


server = subprocess.Popen([sys.executable, f"{source}/tests/scripts/serve_site.py", site], stdout=subprocess.PIPE, text=True)
base = f"http://127.0.0.1:{server.stdout.readline().strip()}/"


def browser(ratio=1):
    options = webdriver.ChromeOptions()
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-quic",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=800,700", f"--force-device-scale-factor={ratio}"]:
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def open_page(driver, page):
    driver.get(base + page)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.classList.contains('fitted')"))


def layout(dpi, mode="all"):
    """program -> name -> (left, top, width, height), as the shared layout prints it."""
    rects = {}
    for line in subprocess.run([print_layout, str(dpi), mode], capture_output=True, text=True, check=True).stdout.splitlines():
        program, name, *numbers = line.split()
        rects.setdefault(program, {})[name] = tuple(int(n) for n in numbers)
    return rects


RECTS_JS = """
const form = document.getElementById('Form1').getBoundingClientRect();
return [...document.querySelectorAll('#Form1 > .element')].map((node) => {
    const r = node.getBoundingClientRect();
    return [node.id, r.left - form.left, r.top - form.top, r.width, r.height];
});"""
CUT_JS = """
return [...document.querySelectorAll('#Form1 .caption, #Form1 .text, #Form1 .face')]
    .filter((node) => node.scrollWidth > node.clientWidth + 0.5).map((node) => node.id || node.parentElement.id);"""


def click_at(driver, node_id, x, y):
    """A real click at (x, y) inside an element, from its top left corner."""
    node = driver.find_element(By.ID, node_id)
    size = node.size
    ActionChains(driver).move_to_element_with_offset(node, x - size["width"] / 2, y - size["height"] / 2).click().perform()


def output(driver):
    return driver.find_element(By.ID, "Text1").get_attribute("value")


programs = subprocess.run([f"{source}/scripts/calculators"], capture_output=True, text=True, check=True).stdout.split()
at96 = layout(96)
focus = {line.split()[0]: line.split()[1:] for line in
         subprocess.run([print_layout, "96", "focus"], capture_output=True, text=True, check=True).stdout.splitlines()}

# Every rectangle where the layout puts it, at device pixel ratios 1 and 2;
# no caption cut at 1, 1.5 and 2.
for ratio in (1, 1.5, 2):
    driver = browser(ratio)
    for program in programs:
        open_page(driver, f"{program}.html")
        if ratio != 1.5:
            placed = {name: tuple(round(v) for v in rect) for name, *rect in driver.execute_script(RECTS_JS)}
            check(f"{program} at ratio {ratio}: every rectangle as the layout prints it", placed, at96[program])
        check(f"{program} at ratio {ratio}: no text cut", driver.execute_script(CUT_JS), [])
    driver.quit()

driver = browser()

# The examples table the windows pass, by real clicks 3 px inside each
# control's right end; Reset and ALL on their frame's outermost pixel.
examples = re.findall(r'Row\("((?:[^"\\]|\\.)*)",\s*"(\w+)",\s*\{(.*?)\},\s*"((?:[^"\\]|\\.)*)"\)',
                      open(f"{source}/tests/Examples.cpp").read(), re.S)
unescape = lambda text: text.replace('\\"', '"')
passed = 0
for name, program, steps, line in examples:
    open_page(driver, f"{program}.html")
    by_caption = {node.text: node.get_attribute("id")
                  for node in driver.find_elements(By.CSS_SELECTOR, "#Form1 .caption")}
    for step in re.findall(r'"((?:[^"\\]|\\.)*)"', steps):
        step = unescape(step)
        if step in ("Reset", "ALL"):
            click_at(driver, "Label1" if step == "Reset" else "Label6", 0, 0)
        else:
            control = by_caption[step[6:] if step.startswith("level:") else step]
            _, _, width, height = at96[program][control]
            click_at(driver, control, width - 3, height // 2)
    got = output(driver)
    if got == unescape(line):
        passed += 1
    else:
        check(f"example {name}", got, unescape(line))
check(f"{passed} of {len(examples)} examples give the windows' line", passed, len(examples))

# Every pixel of a box's rectangle flips it: its corners.
open_page(driver, "dunmerle.html")
_, _, width, height = at96["dunmerle"]["Check4"]
for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
    click_at(driver, "Check4", x, y)
check("dunmerle: a click on each corner of a box flips it", output(driver), 'set dmflags "0"')

# The Tab key follows the windows' order and never stops on Reset or ALL;
# typing in the output box gives way to the line at once, and a selection
# in it stays while the line does not change.
open_page(driver, "tolvane.html")
# From the first control, Tab visits the layout's focus order once round
# (the level options one stop, at the chosen one, as in the windows).
order = [name for name in focus["tolvane"] if not name.startswith("Option") or name == "Option1"]
driver.find_element(By.ID, order[0]).click()
driver.find_element(By.ID, order[0]).click()  # and back: the first click ticked it
visited = []
for _ in range(len(order)):
    active = driver.switch_to.active_element
    visited.append(active.get_attribute("id") or active.find_element(By.XPATH, "..").get_attribute("id"))
    ActionChains(driver).send_keys(Keys.TAB).perform()
check("tolvane: Tab follows the layout's focus order, never stopping on Reset or ALL", visited, order)
driver.find_element(By.ID, "Check1").click()
box = driver.find_element(By.ID, "Text1")
box.click()
box.send_keys("junk")
check("tolvane: what is typed in the output box gives way to the line", output(driver), 'set vk_adminControl1 "1"')
driver.execute_script("const b = document.getElementById('Text1'); b.focus(); b.setSelectionRange(4, 16);")
time.sleep(0.3)
check("tolvane: a selection in the output box stays", driver.execute_script(
    "const b = document.getElementById('Text1'); return [b.selectionStart, b.selectionEnd];"), [4, 16])
check("tolvane: the title is the window's", driver.title, "Vornak - Tolvane")

# The dark scheme changes the page round the window, not the boxes' colours.
driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
open_page(driver, "skerrin.html")
colours = driver.execute_script("const s = getComputedStyle(document.getElementById('Check2')); return [s.backgroundColor, s.color];")
check("dark scheme: the boxes keep their colours", colours, ["rgb(0, 0, 0)", "rgb(255, 255, 255)"])
driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

# The front page's decoder: the companion's decode.
open_page_plain = lambda page: driver.get(base + page)
open_page_plain("index.html")
WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "text"))
time.sleep(0.5)
driver.find_element(By.ID, "text").send_keys('seta g_weaponDisable "524279"')
driver.find_element(By.CSS_SELECTOR, "#decoder button").click()
WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.ID, "captions"))
captions = [item.text for item in driver.find_elements(By.CSS_SELECTOR, "#captions li")]
check("decoder: every weapon but one", (len(captions), captions[0], "Saber" in captions), (17, "Stun Baton", False))
check("decoder: the bit no box has", driver.find_element(By.ID, "unknown").text, "No box of skerrin has the bit value 1")

# Installable, and after the first visit every page works offline, even
# one never opened.
errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
check("installable: no installability error", errors.get("installabilityErrors"), [])
WebDriverWait(driver, 60).until(lambda d: d.execute_script("return navigator.serviceWorker.controller !== null"))
server.kill()
server.wait()
open_page(driver, "pallowen.html")
check("offline: a page never opened works", output(driver), 'set g_forcePowerDisable "0"')
click_at(driver, "Check2", 5, 5)
check("offline: and counts", output(driver), 'set g_forcePowerDisable "2"')

# An accessibility audit: no critical or serious finding but the windows'
# own fixed colours.
if axe:
    for program in programs:
        open_page(driver, f"{program}.html")
        driver.execute_script(open(axe).read())
        found = driver.execute_async_script("const done = arguments[0]; axe.run().then((r) => done(r.violations.map((v) => [v.id, v.impact])));")
        serious = [v for v in found if v[1] in ("critical", "serious") and v[0] != "color-contrast"]
        check(f"{program}: no critical or serious accessibility finding", serious, [])
else:
    print("skipped: the accessibility audit (no axe-core)")
driver.quit()
print(f"{failures} failures")
sys.exit(1 if failures else 0)
