"""The calculators' site as a browser user meets it, in three engines
(Chromium, WebKitGTK, Firefox ESR, all Debian's) and on a phone (Chromium's
mobile emulation with touch), driven by real mouse, touch and key events,
against the site served on 127.0.0.1 only. Every check reads what the page
shows: which boxes are ticked, which level is selected, where the focus is,
what the line says.

    web_test.py SITE_DIR SOURCE_DIR PRINT_LAYOUT BITMASKCALC [AXE_JS]

WEB_ENGINES (default "chromium webkit firefox phone") picks engines;
FIREFOX_NODE_PREFIX is where puppeteer-core is installed; SCREENSHOTS=DIR
saves a desktop and a phone picture. Prints "ok: ..." or "FAIL: ..." a line;
exits 1 on any failure."""
import atexit
import json
import os
import re
import subprocess
import sys
import time
import urllib.request

import engines

site, source, print_layout, bitmaskcalc = sys.argv[1:5]
axe = sys.argv[5] if len(sys.argv) > 5 else None
wanted = os.environ.get("WEB_ENGINES", "chromium webkit firefox phone").split()
failures = 0


def check(name, got, want):
    global failures
    if got == want:
        print(f"ok: {name}", flush=True)
    else:
        failures += 1
        print(f"FAIL: {name}: got {got!r}, expected {want!r}", flush=True)


server = subprocess.Popen([sys.executable, f"{source}/tests/scripts/serve_site.py", site], stdout=subprocess.PIPE, text=True)
atexit.register(server.kill)  # also when a check raises
base = f"http://127.0.0.1:{server.stdout.readline().strip()}/"


def layout(dpi, mode="all"):
    """program -> name -> (left, top, width, height), as the shared layout prints it."""
    rects = {}
    for line in subprocess.run([print_layout, str(dpi), mode], capture_output=True, text=True, check=True).stdout.splitlines():
        program, name, *numbers = line.split()
        rects.setdefault(program, {})[name] = tuple(int(n) for n in numbers)
    return rects


programs = subprocess.run([f"{source}/scripts/calculators"], capture_output=True, text=True, check=True).stdout.split()
at96 = layout(96)
focus = {line.split()[0]: line.split()[1:] for line in
         subprocess.run([print_layout, "96", "focus"], capture_output=True, text=True, check=True).stdout.splitlines()}
# The level options are one Tab stop, at the chosen one, as in the windows.
tab_order = {program: [n for n in names if not n.startswith("Option") or n == "Option1"] for program, names in focus.items()}
shown = {program: json.loads(subprocess.run([bitmaskcalc, "show", program, "--json"], capture_output=True, text=True,
                                            check=True).stdout) for program in programs}
value_of = {program: {box["caption"]: box["value"] for box in shown[program]["boxes"]} for program in programs}

RECTS_JS = """
const form = document.getElementById('Form1').getBoundingClientRect();
return [...document.querySelectorAll('#Form1 > .element')].map((node) => {
    const r = node.getBoundingClientRect();
    return [node.id, r.left - form.left, r.top - form.top, r.width, r.height];
});"""
CUT_JS = """
return [...document.querySelectorAll('#Form1 .caption, #Form1 .text, #Form1 .face')]
    .filter((node) => node.scrollWidth > node.clientWidth + 0.5).map((node) => node.id || node.parentElement.id);"""
# What the page shows: the captions of the ticked boxes, of the selected
# options, the line, the focused control's name, and any error the page raised.
SHOWN_JS = """
const captions = (type) => [...document.querySelectorAll(`#Form1 input[type=${type}]`)]
    .filter((input) => input.checked).map((input) => input.parentElement.textContent);
const active = document.activeElement;
return {ticked: captions('checkbox'), levels: captions('radio'), line: document.getElementById('Text1').value,
        focus: active && active !== document.body ? active.dataset.name || active.id : null,
        errors: window.pageErrors || []};"""
RECT_JS = """
const node = document.getElementById(arguments[0]);
node.scrollIntoView({block: 'nearest'});
const r = node.getBoundingClientRect();
return [r.left, r.top, r.width, r.height];"""


def open_page(browser, page):
    browser.goto(base + page)
    deadline = time.time() + 60
    while not browser.js("return document.body.classList.contains('fitted')"):
        if time.time() > deadline:
            raise RuntimeError(f"{browser.name}: {page} never fitted its texts")
        time.sleep(0.05)


def press(browser, node_id, x, y):
    """A real click (a tap on a phone) at (x, y) inside an element, from its top left corner."""
    left, top, _, _ = browser.js(RECT_JS, node_id)
    (browser.tap if browser.touch else browser.click)(left + x, top + y)


def settled(browser, body, unlike, seconds=5):
    """What a script reads once it differs from unlike, or after a few
    seconds: Firefox moves the focus out of the page a moment after the key."""
    deadline = time.time() + seconds
    while (now := browser.js(body)) == unlike and time.time() < deadline:
        time.sleep(0.02)
    return now


FOCUS_JS = "const a = document.activeElement; return a && a !== document.body ? a.dataset.name || a.id : null;"


def tab(browser):
    """Tab, and the name of the control the focus lands on (None: off the page)."""
    before = browser.js(FOCUS_JS)
    browser.key("Tab")
    return settled(browser, FOCUS_JS, before)


def ids_by_caption(browser):
    return dict(browser.js("return [...document.querySelectorAll('#Form1 .caption')].map((n) => [n.textContent, n.id]);"))


def expect_shown(browser, label, program, ticked, level, line=None):
    """The boxes shown ticked are exactly the expected ones, one level is
    shown selected, and the line is the sum of the ticked boxes' values."""
    now = browser.js(SHOWN_JS)
    problems = []
    if sorted(now["ticked"]) != sorted(ticked):
        problems.append(f"ticked {sorted(now['ticked'])}, expected {sorted(ticked)}")
    variable = shown[program]["variables"][0] if not level else f"vk_adminControl{level[-1]}"
    if level and now["levels"] != [level]:
        problems.append(f"levels shown {now['levels']}, expected [{level!r}]")
    total = sum(value_of[program][caption] for caption in now["ticked"])
    if not re.fullmatch(rf'set {variable} +"{total}"', now["line"]):
        problems.append(f"line {now['line']!r} is not the shown ticks' {variable} = {total}")
    if line is not None and now["line"] != line:
        problems.append(f"line {now['line']!r}, expected {line!r}")
    if now["errors"]:
        problems.append(f"page errors {now['errors']}")
    return [f"{label}: {problem}" for problem in problems], now


def examples_table():
    found = re.findall(r'Row\("((?:[^"\\]|\\.)*)",\s*"(\w+)",\s*\{(.*?)\},\s*"((?:[^"\\]|\\.)*)"\)',
                       open(f"{source}/tests/Examples.cpp").read(), re.S)
    unescape = lambda text: text.replace('\\"', '"')
    return [(name, program, [unescape(s) for s in re.findall(r'"((?:[^"\\]|\\.)*)"', steps)], unescape(line))
            for name, program, steps, line in found]


def first_level(program):
    return next((option for option in ["Admin level1"] if program == "tolvane"), None)


def run_examples(browser):
    """The windows' examples table by real clicks 3 px inside each control's
    right end, Reset and ALL on their frame's outermost pixel; after every
    click, what is shown ticked and selected is read back."""
    problems, passed, examples = [], 0, examples_table()
    for name, program, steps, line in examples:
        open_page(browser, f"{program}.html")
        by_caption = ids_by_caption(browser)
        ticked, level = set(), first_level(program)
        found, _ = expect_shown(browser, f"{name}: at load", program, ticked, level)
        for step in steps:
            if step in ("Reset", "ALL"):
                press(browser, "Label1" if step == "Reset" else "Label6", 0, 0)
                ticked = set() if step == "Reset" else set(value_of[program])
                level = first_level(program) if step == "Reset" else level
            else:
                caption = step.removeprefix("level:")
                control = by_caption[caption]
                _, _, width, height = at96[program][control]
                press(browser, control, width - 3, height // 2)
                if step.startswith("level:"):
                    level = caption
                else:
                    ticked ^= {caption}
            more, _ = expect_shown(browser, f"{name}: after {step}", program, ticked, level)
            found += more
        more, _ = expect_shown(browser, f"{name}: at the end", program, ticked, level, line)
        found += more
        passed += not found
        problems += found
    for problem in problems[:10]:
        print(f"  {problem}")
    check(f"{browser.name}: {passed} of {len(examples)} examples show the right ticks and level and give the windows' line",
          passed, len(examples))


def run_focus(browser, program, wrap=False):
    """The focus opens on the first control; Tab follows the windows' order,
    never stopping on Reset or ALL; Reset and ALL never take the focus, and
    Space then works on the box that has it. With wrap: after the last
    control the focus leaves the window's controls and the next Tab comes
    back to the first (last of all: in Firefox, keys go astray in a page
    once the focus has been out in the browser's own controls)."""
    open_page(browser, f"{program}.html")
    order = tab_order[program]
    check(f"{browser.name}: {program} opens with the focus on its first control", browser.js(FOCUS_JS), order[0])
    visited = [order[0]] + [tab(browser) for _ in order[1:]]
    check(f"{browser.name}: {program}: Tab follows the layout's focus order", visited, order)

    open_page(browser, f"{program}.html")
    for _ in range(3):
        tab(browser)
    for button in ("Label6", "Label1"):
        press(browser, button, 0, 0)
        check(f"{browser.name}: {program}: clicking {button} leaves the focus on {order[3]}", browser.js(FOCUS_JS), order[3])
    browser.key("Space")
    check(f"{browser.name}: {program}: Space then ticks the focused box",
          settled(browser, "return document.activeElement.checked", False), True)
    if not wrap:
        return
    # Past the last control the focus leaves the page for the browser's own
    # controls (or, where the browser has none, comes straight back).
    for _ in order[4:]:
        tab(browser)
    after_last = tab(browser)
    check(f"{browser.name}: {program}: Tab after the last control leaves the page or comes back to the first",
          after_last in (None, order[0]), True)
    if after_last is None:
        tab(browser)
    check(f"{browser.name}: {program}: and the next Tab comes back to the first control", browser.js(FOCUS_JS), order[0])


# Where each text's baseline lies in its box (the Reset and ALL faces'
# captions among them): the same in every engine, so none draws one lower.
TEXT_PLACES_JS = """
return [...document.querySelectorAll('#Form1 .face, #Form1 .caption span, #Form1 .text')].map((node) => {
    const mark = document.createElement('span');
    mark.style.cssText = 'display: inline-block; width: 0; height: 0; vertical-align: baseline';
    node.append(mark);
    const baseline = mark.getBoundingClientRect().bottom - node.getBoundingClientRect().top;
    mark.remove();
    return [node.id || node.parentElement.id, Math.round(baseline)];
});"""
text_places = {}


def loaded(browser, seconds=60):
    """Waits for a page the browser has just begun to load to count."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            if browser.js("return !window.stale && document.body.classList.contains('fitted')"):
                return
        except Exception:  # the old page went away mid-question
            pass
        time.sleep(0.05)
    raise RuntimeError(f"{browser.name}: the page never loaded")


def at_path(browser, path, seconds=30):
    """Whether the browser comes to the path, its page ready, within the time."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            if browser.js("return location.pathname === arguments[0] && document.readyState === 'complete' && "
                          "(location.pathname.endsWith('index.html') || document.body.classList.contains('fitted'))",
                          path):
                return True
        except Exception:  # the page changing under the question
            pass
        time.sleep(0.05)
    return False


def open_link(browser, page):
    """A page opened afresh from a link, not a jump within the page open.
    The page open is marked first: a driver that does not wait for a load
    would otherwise find it still there, ready, and take it for the new one."""
    try:
        browser.js("window.stale = true")
    except Exception:  # a fresh browser's first page, or one going away
        pass
    browser.goto(base + "index.html")
    browser.goto(base + page)
    loaded(browser)


def address(browser):
    return browser.js("return location.hash")


def note(browser):
    return browser.js("return document.getElementById('note').textContent")


PASTE_JS = """
const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
document.getElementById(arguments[1]).dispatchEvent(
    new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));"""


def captions_of(program, value):
    return {caption for caption, bit in value_of[program].items() if value & bit}


def run_addresses(browser):
    """The state in the address: links open with it, every change updates it
    without adding history, reload keeps it, back and forward leave the page
    as a user expects; an address that cannot be shown changes nothing and
    the page says why; a pasted line sets the boxes."""
    for program in programs:
        value = sum(list(value_of[program].values())[1:4])
        level = "Admin level3" if program == "tolvane" else None
        page = f"{program}.html#{'3:' if level else ''}{value}"
        open_link(browser, page)
        problems, _ = expect_shown(browser, f"{browser.name}: {page}", program, captions_of(program, value), level)
        check(f"{browser.name}: {page} opens with its boxes, level and line, and says nothing", (problems, note(browser)), ([], ""))
        entries = browser.js("return history.length")
        first = list(value_of[program])[0]
        press(browser, ids_by_caption(browser)[first], 5, 5)
        ticked = captions_of(program, value) | {first}
        total = value + value_of[program][first]
        check(f"{browser.name}: {program}: a tick updates the address, adding no history",
              (address(browser), browser.js("return history.length")), (f"#{'3:' if level else ''}{total}", entries))
        browser.js("window.stale = true")
        browser.reload()
        loaded(browser)
        problems, _ = expect_shown(browser, f"{browser.name}: {program} reloaded", program, ticked, level)
        check(f"{browser.name}: {program}: reloaded, the same state", problems, [])
        browser.back()
        check(f"{browser.name}: {program}: back leaves the page", at_path(browser, "/index.html"), True)
        browser.forward()
        # From the back-forward cache or loaded again: either way, the page.
        check(f"{browser.name}: {program}: forward comes back to the page", at_path(browser, f"/{program}.html"), True)
        settled(browser, "return document.getElementById('Text1').value", "")
        problems, _ = expect_shown(browser, f"{browser.name}: {program} forward", program, ticked, level)
        check(f"{browser.name}: {program}: forward comes back to the last state", problems, [])

    # Every level of Tolvane from a link, each with its own boxes.
    found = []
    for level in range(1, 6):
        value = list(value_of["tolvane"].values())[level]
        open_link(browser, f"tolvane.html#{level}:{value}")
        found += expect_shown(browser, f"level {level}", "tolvane", captions_of("tolvane", value), f"Admin level{level}")[0]
    check(f"{browser.name}: tolvane: a link opens each level with its boxes", found, [])

    # Addresses that cannot be shown: the page as it opens, and why, in words.
    for page, words in (("skerrin.html#abc", "is not a value"), ("skerrin.html#1", "bit value 1"),
                        ("skerrin.html#4294967296", "is not a value"), ("skerrin.html#2:4", "has no levels"),
                        ("tolvane.html#6:1", "no level 6"), ("tolvane.html#31:8", "no level 31"),
                        ("pallowen.html#262144", "bit value 262144")):
        program = page.split(".")[0]
        open_link(browser, page)
        problems, _ = expect_shown(browser, f"{browser.name}: {page}", program, set(), first_level(program))
        check(f"{browser.name}: {page}: nothing shown but the start, and why, the address as it was",
              (problems, words in note(browser), address(browser)), ([], True, page[page.index("#"):]))

    # An open page whose address changes (typed, or an in-page link) shows
    # that state; and a note about an address that could not be shown goes
    # once the user changes a box.
    open_link(browser, "skerrin.html")
    browser.js("location.hash = '#40'")
    settled(browser, "return document.getElementById('Text1').value", 'set g_weaponDisable "0"')
    problems, _ = expect_shown(browser, f"{browser.name}: #40 typed on an open page", "skerrin", captions_of("skerrin", 40), None)
    check(f"{browser.name}: an address typed on an open page shows its state", problems, [])
    browser.js("const a = document.createElement('a'); a.href = '#48'; a.id = 'jump'; document.body.append(a); a.click();")
    settled(browser, "return document.getElementById('Text1').value", 'set g_weaponDisable "40"')
    problems, _ = expect_shown(browser, f"{browser.name}: an in-page link to #48", "skerrin", captions_of("skerrin", 48), None)
    check(f"{browser.name}: an in-page link on an open page shows its state", problems, [])
    open_link(browser, "skerrin.html#1")
    said = note(browser)
    press(browser, ids_by_caption(browser)[list(value_of["skerrin"])[0]], 5, 5)
    check(f"{browser.name}: the note on an address that cannot be shown goes once a box changes",
          ("bit value 1" in said, settled(browser, "return document.getElementById('note').textContent", said)), (True, ""))

    # Addresses the browser cannot decode, and odd ones: the page opens as
    # without them and says why (never blank); a click counts afterwards.
    first = list(value_of["skerrin"])[0]
    for hash_, undecodable, ticked in (("%", True, set()), ("%zz", True, set()), ("%E0%A4%A", True, set()),
                                       ("%FF", True, set()), ("", False, set()), ("%34%38", False, captions_of("skerrin", 48)),
                                       ("%2", True, set())):
        page = f"skerrin.html#{hash_}"
        open_link(browser, page)
        problems, _ = expect_shown(browser, f"{browser.name}: {page}", "skerrin", ticked, None)
        said = note(browser)
        check(f"{browser.name}: {page}: opens {'as without it, and says why' if undecodable else 'and says nothing'}",
              (problems, "cannot be shown" in said and "%" in said if undecodable else said), ([], True if undecodable else ""))
        if undecodable:
            # Left in the address as it was, so a reload says it again.
            kept = address(browser)
            browser.js("window.stale = true")
            browser.reload()
            loaded(browser)
            problems, _ = expect_shown(browser, f"{browser.name}: {page} reloaded", "skerrin", ticked, None)
            check(f"{browser.name}: {page}: the address left as it was, and after a reload the same note",
                  (kept, address(browser), problems, note(browser)), (f"#{hash_}", f"#{hash_}", [], said))
        press(browser, ids_by_caption(browser)[first], 5, 5)
        total = sum(value_of["skerrin"][caption] for caption in ticked | {first})
        problems, _ = expect_shown(browser, f"{browser.name}: {page} clicked", "skerrin", ticked | {first}, None)
        check(f"{browser.name}: {page}: a click counts afterwards", (problems, address(browser)), ([], f"#{total}"))

    # Pasted lines: this calculator's (each form), another's, bits no box has.
    # Firefox gives a paste event made by a script no data, and its real
    # clipboard is out of a headless test's reach: the two other engines and
    # the phone try them.
    if browser.name == "firefox":
        print("skipped: firefox: pasted lines (a constructed paste event carries no text there)")
    else:
        run_pastes(browser)

    # The decoder's result opens its calculator at that value and level.
    browser.goto(base + "index.html")
    deadline, href = time.time() + 60, None
    while href is None and time.time() < deadline:  # submitted again until the module has loaded
        browser.js("document.getElementById('text').value = arguments[0]; "
                   "document.getElementById('decoder').requestSubmit()", 'set vk_adminControl3 "8197"')
        time.sleep(0.1)
        href = browser.js("const a = document.getElementById('open'); return a && a.getAttribute('href')")
    check(f"{browser.name}: the decoder links its calculator", href, "tolvane.html#3:8197")
    press(browser, "open", 3, 3)
    loaded(browser)
    problems, _ = expect_shown(browser, f"{browser.name}: followed", "tolvane", captions_of("tolvane", 8197), "Admin level3")
    check(f"{browser.name}: the decoder's link opens the calculator at the value", problems, [])
    # A value with a bit no box has: the link opens the boxes there are.
    browser.goto(base + "index.html")
    deadline, href = time.time() + 60, None
    while href is None and time.time() < deadline:
        browser.js("document.getElementById('text').value = arguments[0]; "
                   "document.getElementById('decoder').requestSubmit()", "set g_weaponDisable 41")
        time.sleep(0.1)
        href = browser.js("const a = document.getElementById('open'); return a && a.getAttribute('href')")
    press(browser, "open", 3, 3)
    loaded(browser)
    problems, _ = expect_shown(browser, f"{browser.name}: followed 41", "skerrin", captions_of("skerrin", 40), None)
    check(f"{browser.name}: the decoder's link for a bit no box has opens the boxes there are", (href, problems),
          ("skerrin.html#40", []))


def run_pastes(browser):
    """Pasted lines: this calculator's (each form), another's, bits no box has."""
    open_link(browser, "tolvane.html")
    for text, level, value, says in (('set vk_adminControl4 "8193"', "Admin level4", 8193, ""),
                                     ("seta vk_adminControl2 12\n", "Admin level2", 12, ""),
                                     ("96", "Admin level2", 96, ""),
                                     ("96\r\n", "Admin level2", 96, ""),
                                     ('+set vk_adminControl5 "5"', "Admin level5", 5, "")):
        browser.js(PASTE_JS, text, "Text1")
        problems, _ = expect_shown(browser, f"{browser.name}: pasted {text!r}", "tolvane", captions_of("tolvane", value), level)
        check(f"{browser.name}: pasted {text!r}: the boxes follow", (problems, note(browser)), ([], says))
    open_link(browser, "skerrin.html")
    browser.js(PASTE_JS, 'seta g_weaponDisable "41"', "Form1")
    problems, _ = expect_shown(browser, f"{browser.name}: pasted bits no box has", "skerrin", captions_of("skerrin", 40), None)
    check(f"{browser.name}: pasted bits no box has: the others shown, the rest said",
          (problems, "bit value 1" in note(browser)), ([], True))
    browser.js(PASTE_JS, "no line at all", "Form1")
    problems, _ = expect_shown(browser, f"{browser.name}: pasted text that is no line", "skerrin", captions_of("skerrin", 40), None)
    check(f"{browser.name}: pasted text that is no line: said, nothing changed",
          (problems, note(browser).startswith("The pasted text sets no box here: ")), ([], True))
    browser.js(PASTE_JS, 'set g_forcePowerDisable "17"', "Form1")
    problems, _ = expect_shown(browser, f"{browser.name}: pasted another's", "skerrin", captions_of("skerrin", 40), None)
    link = browser.js("const a = document.querySelector('#note a'); return a && a.getAttribute('href')")
    check(f"{browser.name}: another calculator's line: said, offered, nothing changed", (problems, link, note(browser)),
          ([], "pallowen.html#17", "The pasted line sets g_forcePowerDisable, which is Pallowen's. Open Pallowen"))



visits = 0


def open_held(browser, program, state=""):
    """A calculator's page opened afresh with its module held back by the
    tests' server: what it shows comes from the page as the build wrote it."""
    global visits
    visits += 1
    urllib.request.urlopen(base + "hold").close()
    path = f"/slow{visits}/{program}.html"
    if state:
        browser.js("window.stale = true")
    # Not the driver's own navigation, which would wait for the module (and
    # the browser does not wait for it: see engines' waits). Asked again
    # after a while: a fresh browser's own first page can still replace it.
    deadline = time.time() + 30
    while time.time() < deadline:
        again = time.time() + 5
        try:
            browser.js("setTimeout(() => { location.href = arguments[0]; })", base + path[1:] + state)
            while time.time() < again:
                # WebKit under load may answer for the new address before
                # the new page's line box is there: wait for it too.
                if browser.js("return !window.stale && location.pathname === arguments[0] && "
                              "document.readyState !== 'loading' && document.getElementById('Text1') !== null",
                              path):
                    return
                time.sleep(0.05)
        except Exception:  # the page changing under the question
            time.sleep(0.05)
    raise RuntimeError(f"{browser.name}: {path} never came")


def run_broken(browser):
    """The page never stays blank: where its module is not found, or throws,
    the window shows as written (a state in the address too), and the page
    says below it that the boxes do not count."""
    global visits
    for kind in ("fail", "throw"):
        for state in ("", "#48"):
            visits += 1
            path = f"/{kind}{visits}/skerrin.html"
            browser.js("window.stale = true")
            browser.js("setTimeout(() => { location.href = arguments[0]; })", base + path[1:] + state)
            deadline, said = time.time() + 30, ""
            while not said and time.time() < deadline:
                try:
                    if browser.js("return !window.stale && location.pathname === arguments[0]", path):
                        said = note(browser)
                except Exception:  # the page changing under the question
                    pass
                time.sleep(0.05)
            shown = browser.js("return [getComputedStyle(document.getElementById('Form1')).visibility, "
                               "document.querySelectorAll('#Form1 input[type=checkbox]').length > 0]")
            check(f"{browser.name}: {kind}{state}: the window shows as written, and says why",
                  (shown, said.startswith("The calculator could not start") and "do not count" in said),
                  (["visible", True], True))
    # A service worker that is not found: the page works, says nothing, counts.
    visits += 1
    open_link(browser, f"nosw{visits}/skerrin.html")
    time.sleep(1)
    press(browser, ids_by_caption(browser)["Blaster"], 5, 5)
    check(f"{browser.name}: without its service worker: nothing said, a click counts",
          (note(browser), browser.js(SHOWN_JS)["line"]), ("", f'set g_weaponDisable "{value_of["skerrin"]["Blaster"]}"'))
    # A failure after the page has started: said too, as a stop.
    open_link(browser, "skerrin.html")
    # (as the browser reports one: an ErrorEvent at the window; a throw from the
    # driver's own script does not reach the page's handlers in Chromium)
    browser.js("window.dispatchEvent(new ErrorEvent('error', {message: 'a test failure'}))")
    said = settled(browser, "return document.getElementById('note').textContent", "")
    check(f"{browser.name}: a failure once started is said", said.startswith("The calculator stopped (")
          and "a test failure" in said, True)
    # A promise rejected once started, that nothing handles (a failure in
    # anything the page awaits): a stop too, said whole. (From a script of
    # the page's own: Chromium reports no rejection of the driver's scripts.)
    open_link(browser, "skerrin.html")
    browser.js("const script = document.createElement('script'); script.type = 'module';"
               "script.textContent = \"Promise.reject(new Error('a test rejection'));\"; document.head.append(script);")
    said = settled(browser, "return document.getElementById('note').textContent", "")
    check(f"{browser.name}: a promise rejected once started is said as a stop", said,
          "The calculator stopped (Error: a test rejection): the boxes do not count. Reload the page to try again.")


def counted(browser):
    urllib.request.urlopen(base + "release").close()
    deadline = time.time() + 60
    while not browser.js("return document.body.classList.contains('ready')"):
        if time.time() > deadline:
            raise RuntimeError(f"{browser.name}: the module never took the page over")
        time.sleep(0.05)


# Clicks in an order where the order matters: Reset and ALL, a level among
# ticks, a box ticked and unticked again.
EARLY_CLICKS = {"tolvane": ["Check1", "Option3", "Check2", "Check3", "Check2", "Label1", "Check4"],
                "skerrin": ["Label6", "Check3", "Check2", "Check3"]}


def run_early(browser):
    """The first line before any script: each page as the build wrote it,
    with its boxes, level, line and focus. Clicks made before the module is
    ready are neither lost nor misapplied: they end where the same clicks on
    a ready page end."""
    for program in programs:
        open_held(browser, program)
        problems, _ = expect_shown(browser, f"{browser.name}: {program} as written", program, set(),
                                     first_level(program))
        # Autofocus comes with the page's first rendering, not its parsing.
        focus = settled(browser, FOCUS_JS, None)
        check(f"{browser.name}: {program}: the line, boxes and focus before any script",
              (problems, focus, browser.js("return document.body.classList.contains('ready')")),
              ([], tab_order[program][0], False))
        urllib.request.urlopen(base + "release").close()
    # A state in the address is the script's to show: till then no other
    # state shows, and nothing can be clicked.
    open_held(browser, "skerrin", "#40")
    hidden = browser.js("return getComputedStyle(document.getElementById('Form1')).visibility")
    counted(browser)
    problems, _ = expect_shown(browser, f"{browser.name}: held with a state", "skerrin", captions_of("skerrin", 40), None)
    check(f"{browser.name}: a state in the address: the window waits for it, then shows it",
          (hidden, browser.js("return getComputedStyle(document.getElementById('Form1')).visibility"), problems),
          ("hidden", "visible", []))
    for program, clicks in EARLY_CLICKS.items():
        browser.js("window.stale = true")
        browser.goto(base + f"{program}.html")
        loaded(browser)
        for name in clicks:
            press(browser, name, 3, 3)
        want = browser.js(SHOWN_JS)
        want_address = address(browser)
        open_held(browser, program)
        for name in clicks:
            press(browser, name, 3, 3)
        early = browser.js("return document.body.classList.contains('ready')")
        counted(browser)
        now = settled(browser, SHOWN_JS, None)
        now_address = address(browser)
        # From here the controls' own handlers count: the page keeps no more.
        kept = browser.js("return window.early.length")
        press(browser, clicks[-1], 3, 3)
        press(browser, clicks[-1], 3, 3)
        check(f"{browser.name}: {program}: once ready, clicks are no longer kept for later",
              browser.js("return window.early.length"), kept)
        check(f"{browser.name}: {program}: clicks before the module is ready count as on a ready page",
              (early, now["ticked"], now["levels"], now["line"], now_address),
              (False, want["ticked"], want["levels"], want["line"], want_address))


# The front page as a visitor reads it: each calculator's card, what its
# picture shows, and whether the page fits the screen.
FRONT_JS = """
const view = document.documentElement.clientWidth;
const cards = [...document.querySelectorAll('.calculators li')].map((item) => {
    const image = item.querySelector('img'), r = image.getBoundingClientRect();
    return {href: item.querySelector('a').getAttribute('href'), name: item.querySelector('.name').textContent,
            sets: item.querySelector('.sets').textContent, alt: image.alt,
            loaded: image.complete && image.naturalWidth > 0, inside: r.left >= 0 && r.right <= view + 0.5 && r.width > 0};
});
const downloads = [...document.querySelectorAll('.downloads a')].map((a) => [a.textContent, a.getAttribute('href')]);
return {cards, downloads, scroll: document.documentElement.scrollWidth - view};"""
listed = {line.split()[0]: line.split()[1:-3] for line in
          subprocess.run([bitmaskcalc, "list"], capture_output=True, text=True, check=True).stdout.splitlines()}
boxes_of = {program: len(shown[program]["boxes"]) for program in programs}
titles = dict(line.split("|") for line in
              subprocess.run([f"{source}/scripts/calculators", "--titles"], capture_output=True, text=True,
                             check=True).stdout.splitlines())
# The release files the site is published with (web_test.sh's stand-ins),
# as the front page must offer them.
published = json.loads(os.environ.get("WEB_DOWNLOADS", "[]"))


def levels_said(program):
    levels = sum(name.startswith("Option") for name in at96[program])
    return f" ({levels} levels)" if levels else ""


def run_front(browser):
    """Each calculator of the list with its picture, its variable and its
    boxes, linked to its page; the programs published with the site; on a
    phone, nothing wider than the screen."""
    browser.goto(base + "index.html")
    deadline = time.time() + 30
    while not browser.js("return document.readyState === 'complete' && "
                         "[...document.images].every((image) => image.complete)") and time.time() < deadline:
        time.sleep(0.05)
    found = browser.js(FRONT_JS)
    want = [{"href": f"{program}.html", "name": program.title(),
             "sets": f"sets {' … '.join(v for v in listed[program] if v != '..')}{levels_said(program)}: "
                     f"{boxes_of[program]} boxes",
             "alt": f"The window of {titles[program]}", "loaded": True, "inside": True} for program in programs]
    check(f"{browser.name}: the front page: each calculator's picture, variable and boxes", found["cards"], want)
    check(f"{browser.name}: the front page: nothing wider than the screen", found["scroll"] <= 0, True)
    check(f"{browser.name}: the front page: the programs published with the site", found["downloads"],
          [[words, f"downloads/{file}"] for words, file, _ in published])
    for words, file, content in published:
        with urllib.request.urlopen(base + f"downloads/{file}", timeout=10) as answer:
            check(f"{browser.name}: {words}: the file itself", answer.read().decode(), content)
    # A card opens its calculator.
    browser.js("document.querySelector('.calculators a[href=\"skerrin.html\"] img').click()")
    deadline = time.time() + 30
    while browser.js("return document.title") != "Skerrin" and time.time() < deadline:
        time.sleep(0.05)
    check(f"{browser.name}: a picture on the front page opens its calculator", browser.js("return document.title"), "Skerrin")


def run_desktop_checks(browser, program_list=programs):
    for program in program_list:
        open_page(browser, f"{program}.html")
        text_places.setdefault(program, {})[browser.name] = browser.js(TEXT_PLACES_JS)
        placed = {name: tuple(round(v) for v in rect) for name, *rect in browser.js(RECTS_JS)}
        check(f"{browser.name}: {program}: every rectangle as the layout prints it", placed, at96[program])
        check(f"{browser.name}: {program}: no text cut", browser.js(CUT_JS), [])
        check(f"{browser.name}: {program}: the window, not the phone's flow, and no share button", browser.js(
            "return [document.getElementById('Form1').classList.contains('flow'), document.getElementById('share').hidden]"),
              [False, True])
    run_examples(browser)
    run_addresses(browser)

    # Every pixel of a box's rectangle flips it: its corners.
    open_page(browser, "dunmerle.html")
    _, _, width, height = at96["dunmerle"]["Check4"]
    ticked = set()
    caption = {v: k for k, v in ids_by_caption(browser).items()}["Check4"]
    found = []
    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        press(browser, "Check4", x, y)
        ticked ^= {caption}
        found += expect_shown(browser, f"corner {x},{y}", "dunmerle", ticked, None)[0]
    check(f"{browser.name}: dunmerle: a click on each corner of a box flips it", found, [])

    # Typing in the output box gives way to the line at once; a selection in
    # it stays while the line does not change.
    open_page(browser, "tolvane.html")
    press(browser, "Check1", 5, 5)
    press(browser, "Text1", 20, 5)
    browser.key("Space")
    check(f"{browser.name}: tolvane: what is typed in the output box gives way to the line",
          browser.js(SHOWN_JS)["line"], 'set vk_adminControl1 "1"')
    browser.js("const b = document.getElementById('Text1'); b.focus(); b.setSelectionRange(4, 16);")
    time.sleep(0.3)
    check(f"{browser.name}: tolvane: a selection in the output box stays", browser.js(
        "const b = document.getElementById('Text1'); return [b.selectionStart, b.selectionEnd];"), [4, 16])
    check(f"{browser.name}: tolvane: the title is the window's", browser.js("return document.title"), "Vornak - Tolvane")

    run_front(browser)
    # The front page's decoder: the companion's decode.
    browser.goto(base + "index.html")
    deadline = time.time() + 30
    while browser.js("return document.getElementById('text') === null") and time.time() < deadline:
        time.sleep(0.05)
    time.sleep(0.5)
    browser.js("document.getElementById('text').value = arguments[0];", 'seta g_weaponDisable "524279"')
    browser.js("document.querySelector('#decoder button').click();")
    captions = browser.js("return [...document.querySelectorAll('#captions li')].map((item) => item.textContent);")
    check(f"{browser.name}: decoder: every weapon but one", (len(captions), captions[:1], "Saber" in captions),
          (17, ["Stun Baton"], False))
    check(f"{browser.name}: decoder: the bit no box has", browser.js("return document.getElementById('unknown').textContent"),
          "No box of skerrin has the bit value 1")
    # Several bits without a box, and no box at all: each bit named, in order.
    browser.js("document.getElementById('text').value = arguments[0];", "set dmflags 135")
    browser.js("document.querySelector('#decoder button').click();")
    check(f"{browser.name}: decoder: several bits no box has", browser.js(
        "return [document.querySelector('#decoded p').textContent, document.getElementById('unknown').textContent]"),
          ["dmflags = 135: no known box", "No box of dunmerle has the bit values 1, 2, 4, 128"])
    # Every bit with a box: no word of bits without one. Text that is no line: why, and nothing else.
    browser.js("document.getElementById('text').value = arguments[0];", "set dmflags 8")
    browser.js("document.querySelector('#decoder button').click();")
    check(f"{browser.name}: decoder: every bit with a box", browser.js(
        "return [document.querySelector('#decoded p').textContent, document.getElementById('unknown')]"),
          ["dmflags = 8:", None])
    browser.js("document.getElementById('text').value = arguments[0];", "no line at all")
    browser.js("document.querySelector('#decoder button').click();")
    check(f"{browser.name}: decoder: text that is no line", browser.js(
        "return [document.querySelectorAll('#decoded .problem').length, document.querySelector('#decoded').children.length,"
        " document.querySelector('#decoded .problem')?.textContent.length > 0]"), [1, 1, True])
    run_focus(browser, "skerrin")
    run_focus(browser, "tolvane", wrap=True)


TARGETS_JS = """
const view = document.documentElement.clientWidth;
const targets = [...document.querySelectorAll('#Form1 > .caption, #Form1 > button, #Form1 > input')].map((node) => {
    const r = node.getBoundingClientRect();
    return [node.id, r.left + scrollX, r.top + scrollY, r.width, r.height];
});
const overlapping = [];
for (const [i, a] of targets.entries())
    for (const b of targets.slice(i + 1))
        if (a[1] < b[1] + b[3] && b[1] < a[1] + a[3] && a[2] < b[2] + b[4] && b[2] < a[2] + a[4])
            overlapping.push([a[0], b[0]]);
const output = getComputedStyle(document.getElementById('Text1'));
return {flow: document.getElementById('Form1').classList.contains('flow'),
        scroll: document.documentElement.scrollWidth - view,
        outside: targets.filter((t) => t[1] < 0 || t[1] + t[3] > view + 0.5).map((t) => t[0]),
        small: targets.filter((t) => t[3] < 24 || t[4] < 24).map((t) => t[0]),
        overlapping, outputSize: parseFloat(output.fontSize),
        inputmode: document.getElementById('Text1').inputMode};"""


def run_phone(browser):
    """Narrower than the window: every control reachable and tappable without
    sideways scrolling, targets of 24 x 24 px at least and apart, a readable
    line that brings up no keyboard, the Tab order and the line as they are."""
    open_link(browser, "skerrin.html#40")
    problems, _ = expect_shown(browser, f"{browser.name}: a link with a state", "skerrin", captions_of("skerrin", 40), None)
    check(f"{browser.name}: a link with a state", problems, [])
    run_pastes(browser)
    for program in programs:
        open_page(browser, f"{program}.html")
        found = browser.js(TARGETS_JS)
        check(f"{browser.name}: {program}: flows, nothing wider than the screen, every target inside it",
              (found["flow"], found["scroll"] <= 0, found["outside"]), (True, True, []))
        check(f"{browser.name}: {program}: targets of 24 x 24 px at least, none overlapping",
              (found["small"], found["overlapping"]), ([], []))
        check(f"{browser.name}: {program}: the line at 12 px or more, no keyboard on a tap",
              (found["outputSize"] >= 12, found["inputmode"]), (True, "none"))
        check(f"{browser.name}: {program}: no text cut", browser.js(CUT_JS), [])
        # Read from the top as the window reads: the boxes column by column,
        # the line last.
        shown_order = [name for name, *_ in sorted(browser.js(
            "return [...document.querySelectorAll('#Form1 > .element')].filter((n) => n.offsetParent)"
            ".map((n) => [n.id, Math.round(n.getBoundingClientRect().top), n.getBoundingClientRect().left]);"),
            key=lambda place: (place[1], place[2]))]
        boxes = sorted((name for name in at96[program] if name.startswith("Check")),
                       key=lambda name: (at96[program][name][0], at96[program][name][1]))
        check(f"{browser.name}: {program}: the boxes read column by column, the line last",
              ([name for name in shown_order if name.startswith("Check")], shown_order[-1]), (boxes, "Text1"))
        # Every box tapped once, then Reset and ALL; the focus stays put.
        ticked, level, problems = set(), first_level(program), []
        for caption, control in ids_by_caption(browser).items():
            if caption in value_of[program]:
                press(browser, control, 30, 10)
                ticked ^= {caption}
                problems += expect_shown(browser, f"tap {caption}", program, ticked, level)[0]
        before = browser.js(SHOWN_JS)["focus"]
        for button, after in (("Label1", set()), ("Label6", set(value_of[program]))):
            press(browser, button, 5, 5)
            problems += expect_shown(browser, f"tap {button}", program, after, level)[0]
            if browser.js(SHOWN_JS)["focus"] != before:
                problems.append(f"tap {button} moved the focus from {before}")
        if level:
            press(browser, ids_by_caption(browser)["Admin level4"], 30, 10)
            problems += expect_shown(browser, "tap level4", program, set(value_of[program]), "Admin level4")[0]
        check(f"{browser.name}: {program}: every tap shows its tick and counts; Reset and ALL keep the focus", problems, [])
    run_focus(browser, "tolvane", wrap=True)
    run_front(browser)
    run_share(browser)


# The phone's own share sheet, stood in for: it records what it is given,
# and answers as the test asks (a cancel is an AbortError).
SHARE_STAND_IN = """
Object.defineProperty(Navigator.prototype, 'share', {configurable: true, value(data) {
    (window.shared ??= []).push(data);
    return window.shareFails ? Promise.reject(new DOMException('Share canceled', window.shareFails)) : Promise.resolve();
}});"""


def run_share(browser):
    """Where the browser cannot share, no share button; where it can, the
    page's link with its state goes to the phone's sheet; a cancel says
    nothing, a refusal is said."""
    open_link(browser, "skerrin.html")
    check(f"{browser.name}: no share button where the browser cannot share",
          browser.js("return document.getElementById('share').hidden"), True)
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SHARE_STAND_IN})
    open_link(browser, "skerrin.html#40")
    press(browser, ids_by_caption(browser)["Stun Baton"], 30, 10)
    press(browser, "share", 5, 5)
    total = 40 + value_of["skerrin"]["Stun Baton"]
    check(f"{browser.name}: the share button sends the page's link with its state",
          settled(browser, "return window.shared", None), [{"title": "Skerrin", "url": f"{base}skerrin.html#{total}"}])
    for fails, says in (("AbortError", False), ("NotAllowedError", True)):
        browser.js("window.shareFails = arguments[0]", fails)
        press(browser, "share", 5, 5)
        time.sleep(0.2)
        check(f"{browser.name}: a share that ends in {fails}: said {says}",
              "could not be shared" in note(browser), says)


def run_chromium_only(browser):
    # The dark scheme changes the page round the window, not the boxes' colours.
    driver = browser.driver
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    open_page(browser, "skerrin.html")
    colours = browser.js("const s = getComputedStyle(document.getElementById('Check2')); return [s.backgroundColor, s.color];")
    check("dark scheme: the boxes keep their colours", colours, ["rgb(0, 0, 0)", "rgb(255, 255, 255)"])
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    # Made narrower after it opened (a phone turned, a window resized): the
    # elements flow, nothing wider than the screen, the ticks kept; wide
    # again, the window pixel for pixel.
    for program in ("skerrin", "tolvane"):
        open_page(browser, f"{program}.html")
        first = ids_by_caption(browser)[list(value_of[program])[0]]
        press(browser, first, 5, 5)
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": True})
        settled(browser, "return document.getElementById('Form1').classList.contains('flow')", False)
        found = browser.js(TARGETS_JS)
        check(f"{program}: made narrower after it opened: flows, nothing wider than the screen, every target inside it",
              (found["flow"], found["scroll"] <= 0, found["outside"]), (True, True, []))
        problems, _ = expect_shown(browser, f"{program} narrowed", program, {list(value_of[program])[0]}, first_level(program))
        check(f"{program}: made narrower: the tick kept", problems, [])
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        settled(browser, "return document.getElementById('Form1').classList.contains('flow')", True)
        placed = {name: tuple(round(v) for v in rect) for name, *rect in browser.js(RECTS_JS)}
        check(f"{program}: wide again: every rectangle as the layout prints it", placed, at96[program])

    # An accessibility audit: no critical or serious finding but the windows'
    # own fixed colours.
    if axe:
        for program in programs:
            open_page(browser, f"{program}.html")
            browser.js(open(axe).read())
            found = driver.execute_async_script(
                "const done = arguments[0]; axe.run().then((r) => done(r.violations.map((v) => [v.id, v.impact])));")
            serious = [v for v in found if v[1] in ("critical", "serious") and v[0] != "color-contrast"]
            check(f"{program}: no critical or serious accessibility finding", serious, [])
    else:
        print("skipped: the accessibility audit (no axe-core)")

    # Installable, and after the first visit every page works offline, even
    # one never opened: the front page registers the worker itself (every
    # registration the calculators' pages made is gone first). Last: it
    # stops the server.
    driver.execute_async_script("const done = arguments[0]; navigator.serviceWorker.getRegistrations()"
                                ".then((all) => Promise.all(all.map((r) => r.unregister()))).then(() => done())")
    browser.goto(base + "index.html")
    errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
    check("installable: no installability error", errors.get("installabilityErrors"), [])
    deadline = time.time() + 60
    while not browser.js("return navigator.serviceWorker.controller !== null") and time.time() < deadline:
        time.sleep(0.1)
    check("the front page registers the worker that serves the site offline",
          browser.js("return navigator.serviceWorker.controller !== null"), True)
    server.kill()
    server.wait()
    open_page(browser, "pallowen.html#1")
    press(browser, "Check2", 5, 5)
    check("offline: a page never opened, with a state in its address, shows it, works and counts", expect_shown(
        browser, "offline", "pallowen", captions_of("pallowen", 3), None, 'set g_forcePowerDisable "3"')[0], [])


def screenshots(directory):
    """The pictures of the README: Skerrin with two boxes ticked, on a
    desktop and on a phone 390 px wide."""
    import base64
    for name, browser in (("web-desktop", engines.chromium()), ("web-phone", engines.chromium(phone=(390, 844)))):
        open_page(browser, "skerrin.html")
        for control in ("Check7", "Check12"):
            press(browser, control, 30 if browser.touch else 5, 10)
        browser.js("window.scrollTo(0, 0); document.activeElement.blur();")
        width, height = browser.js("const r = document.getElementById('Form1').getBoundingClientRect(); "
                                   "return [r.right + 8, r.bottom + 8];")
        # Twice the CSS pixels: the phone's own ratio is 3.
        clip = {"x": 0, "y": 0, "width": width, "height": min(height, 844), "scale": 2 / 3 if browser.touch else 1}
        with open(f"{directory}/{name}.png", "wb") as out:
            out.write(base64.b64decode(browser.driver.execute_cdp_cmd("Page.captureScreenshot", {"clip": clip})["data"]))
        browser.quit()


if os.environ.get("SCREENSHOTS"):
    screenshots(os.environ["SCREENSHOTS"])
    server.kill()
    sys.exit(0)

if "chromium" in wanted:
    # Every rectangle where the layout puts it at device pixel ratio 2 too;
    # no caption cut at 1.5 and 2.
    for ratio in (1.5, 2):
        browser = engines.chromium(ratio)
        for program in programs:
            open_page(browser, f"{program}.html")
            if ratio == 2:
                placed = {name: tuple(round(v) for v in rect) for name, *rect in browser.js(RECTS_JS)}
                check(f"{program} at ratio {ratio}: every rectangle as the layout prints it", placed, at96[program])
            check(f"{program} at ratio {ratio}: no text cut", browser.js(CUT_JS), [])
        browser.quit()
for name in [n for n in ("webkit", "firefox", "chromium") if n in wanted]:
    start = time.time()
    browser = engines.webkit() if name == "webkit" else engines.Firefox(os.environ["FIREFOX_NODE_PREFIX"]) \
        if name == "firefox" else engines.chromium()
    try:
        run_desktop_checks(browser)
        # The driver that does not wait for a page's load, which waits for
        # the module (Firefox's bridge never waits).
        if name != "firefox":
            browser.quit()
            browser = engines.webkit(waits=False) if name == "webkit" else engines.chromium(waits=False)
        run_early(browser)
        run_broken(browser)
    finally:
        browser.quit()
    print(f"  ({name}: {time.time() - start:.0f} s)")
for program, places in text_places.items():
    for name, place in places.items():
        check(f"{name}: {program}: every text on the same baseline as in the first engine", place, next(iter(places.values())))
for width in (390, 360) if "phone" in wanted else ():
    browser = engines.chromium(phone=(width, 800))
    try:
        run_phone(browser)
    finally:
        browser.quit()
if "phone" in wanted:
    browser = engines.chromium(phone=(390, 800), waits=False)
    try:
        run_early(browser)
    finally:
        browser.quit()
if "chromium" in wanted:
    browser = engines.chromium()
    try:
        run_chromium_only(browser)
    finally:
        browser.quit()
server.kill()
print(f"{failures} failures")
sys.exit(1 if failures else 0)
