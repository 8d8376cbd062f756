"""The three browser engines web_test.py drives, behind one small interface:
goto(url), js(body, *args) (a function body; arguments[i] are the args),
click(x, y) and tap(x, y) at viewport coordinates, key(name), quit().

- Chromium: Debian's, through its own driver, headless; also a phone, in its
  mobile emulation with touch.
- WebKitGTK: Debian's MiniBrowser through WebKitWebDriver, on the X display
  the caller provides.
- Firefox ESR: Debian's, through puppeteer-core over WebDriver BiDi
  (firefox_bridge.mjs): Debian has no geckodriver."""
import json
import os
import subprocess

from selenium import webdriver
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 800, 700
KEYS = {"Tab": Keys.TAB, "Space": Keys.SPACE}
CHROMIUM_ARGUMENTS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-quic",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync"]


class Selenium:
    def __init__(self, name, driver, touch=False):
        self.name, self.driver, self.touch = name, driver, touch

    def goto(self, url):
        self.driver.get(url)

    # The browser's own buttons, each waiting for the page as the driver does.
    def back(self):
        self.driver.back()

    def forward(self):
        self.driver.forward()

    def reload(self):
        self.driver.refresh()

    def js(self, body, *args):
        return self.driver.execute_script(body, *args)

    def _press(self, x, y, pointer):
        actions = ActionBuilder(self.driver, mouse=pointer)
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pointer_up()
        actions.perform()

    def click(self, x, y):
        self._press(x, y, PointerInput(interaction.POINTER_MOUSE, "mouse"))

    def tap(self, x, y):
        self._press(x, y, PointerInput(interaction.POINTER_TOUCH, "finger"))

    def key(self, name):
        actions = ActionBuilder(self.driver)
        actions.key_action.key_down(KEYS[name]).key_up(KEYS[name])
        actions.perform()

    def quit(self):
        self.driver.quit()


def chromium(ratio=1, phone=None, waits=True):
    """Chromium at a device pixel ratio, or a phone (width, height) with touch.
    Unless it waits, the driver neither waits for a page to load nor for one
    loading before a script or an action."""
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.page_load_strategy = "normal" if waits else "none"
    for argument in CHROMIUM_ARGUMENTS:
        options.add_argument(argument)
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": phone[0], "height": phone[1], "pixelRatio": 3, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                         "Chrome/156.0 Mobile Safari/537.36"})
    else:
        options.add_argument(f"--window-size={WIDTH},{HEIGHT}")
        options.add_argument(f"--force-device-scale-factor={ratio}")
    options.binary_location = "/usr/bin/chromium"
    name = f"phone {phone[0]} px" if phone else "chromium"
    return Selenium(name, webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options), touch=bool(phone))


def webkit(waits=True):
    from selenium.webdriver.webkitgtk.options import Options
    options = Options()
    options.page_load_strategy = "normal" if waits else "none"
    options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
    options.add_argument("--automation")
    driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options)
    driver.set_window_size(WIDTH, HEIGHT)
    return Selenium("webkit", driver)


class Firefox:
    name, touch = "firefox", False

    def __init__(self, node_prefix):
        bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox_bridge.mjs")
        self.process = subprocess.Popen(["node", bridge, node_prefix, str(WIDTH), str(HEIGHT)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        env={**os.environ, "PUPPETEER_SKIP_DOWNLOAD": "1"})

    def _ask(self, **request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox bridge ended")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer["value"]

    def goto(self, url):
        self._ask(op="goto", url=url)

    def back(self):
        self._ask(op="back")

    def forward(self):
        self._ask(op="forward")

    def reload(self):
        self._ask(op="reload")

    def js(self, body, *args):
        return self._ask(op="eval", body=body, args=list(args))

    def click(self, x, y):
        self._ask(op="click", x=x, y=y)

    tap = click

    def key(self, name):
        self._ask(op="key", key={"Space": " "}.get(name, name))

    def quit(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
