#!/usr/bin/python3
"""The browser edition in a real headless Chromium, driven as a user drives it: the page loads
without console errors; a program loaded through the file input runs; a key on the panel
toggles a switch and the LED follows; the view KOP opens from its key and shows power flow,
which its context menu turns off; a bad program shows the dialog "Fehler" with the system's
text; the Variablentabelle watches and forces; the menus answer the keyboard; the help opens
its rendered page; the program and the recent list survive a reload.

usage: page_test.py WEB_BUILD_DIR EXAMPLES_DIR FIXTURES_DIR
"""
import functools
import http.server
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.file_detector import UselessFileDetector
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE = os.path.abspath(sys.argv[1])
EXAMPLES = os.path.abspath(sys.argv[2])
FIXTURES = os.path.abspath(sys.argv[3])
# How long a wait may take before it fails: ample for a loaded machine, as a wait ends as soon
# as what it waits for holds.
WAIT = 10
LED0 = (531, 184)  # the middle of Led0 on the panel, in CSS pixels


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_port(port, process):
    """Waits until PROCESS listens on 127.0.0.1:PORT (30 s at most)."""
    deadline = time.monotonic() + 30
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            if time.monotonic() > deadline or process.poll() is not None:
                raise
            time.sleep(0.1)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/index.html" % cls.server.server_address[1]
        cls.profile = tempfile.mkdtemp(prefix="zok-chromium-")
        # Chromium and its driver are started here, each on a port of its own and reached by
        # address: a machine without an /etc/hosts (a bare root) cannot resolve "localhost",
        # which selenium's and the driver's own starts rely on.
        flags = ["--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1400,900", "--user-data-dir=" + cls.profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses its sandbox to root
        browser_port = free_port()
        cls.browser = subprocess.Popen(
            ["/usr/bin/chromium", *flags, "--remote-debugging-address=127.0.0.1",
             "--remote-debugging-port=%d" % browser_port, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_port(browser_port, cls.browser)
        driver_port = free_port()
        cls.chromedriver = subprocess.Popen(
            ["/usr/bin/chromedriver", "--port=%d" % driver_port, "--allowed-ips=127.0.0.1"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_port(driver_port, cls.chromedriver)
        options = webdriver.ChromeOptions()
        options.debugger_address = "127.0.0.1:%d" % browser_port
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Remote(command_executor="http://127.0.0.1:%d" % driver_port,
                                      options=options)
        # The driver runs here: a file input gets the path itself, no upload.
        cls.driver.file_detector = UselessFileDetector()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        for process in (cls.chromedriver, cls.browser):
            process.terminate()
            process.wait()
        cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def open_page(self):
        self.driver.get(self.url)
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return typeof ZokPage !== 'undefined' && ZokPage.ready === true"))

    def panel_pixels(self):
        return self.driver.execute_script(
            "return document.getElementById('panelCanvas').toDataURL()")

    def console_errors(self):
        return [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def test_loads_without_console_errors(self):
        self.open_page()
        self.assertEqual(self.driver.title, "ZOK-Simulator")
        menus = [b.text for b in self.driver.find_elements(By.CSS_SELECTOR, "#menubar button.title")]
        self.assertIn("Datei", menus)
        self.assertEqual(self.console_errors(), [])

    def pixel(self, canvas_id, x, y):
        return self.driver.execute_script(
            "const c = document.getElementById(arguments[0]), r = window.devicePixelRatio || 1;"
            "return Array.from(c.getContext('2d').getImageData(Math.round(arguments[1] * r),"
            " Math.round(arguments[2] * r), 1, 1).data.slice(0, 3));", canvas_id, x, y)

    def fresh_page(self):
        self.open_page()  # ready: it has restored (and kept again) what it had
        self.driver.execute_script("localStorage.clear()")
        self.open_page()

    def load(self, path):
        self.driver.find_element(By.ID, "programFile").send_keys(path)
        name = os.path.basename(path)
        WebDriverWait(self.driver, 10).until(
            lambda d: name in d.find_element(By.ID, "statusbar").text
            or d.find_element(By.ID, "errorBox").get_attribute("open") is not None)

    def settle(self, script):
        """Waits until what SCRIPT reads stays the same for 0.3 s."""
        last = self.driver.execute_script(script)
        for _ in range(30):
            time.sleep(0.3)
            now = self.driver.execute_script(script)
            if now == last:
                return
            last = now

    def status(self):
        return self.driver.find_element(By.ID, "statusbar").text

    def test_loaded_program_runs_and_the_led_follows_the_switch_key(self):
        self.fresh_page()
        canvas = self.driver.find_element(By.ID, "panelCanvas")
        # Without a program nothing moves, once the first frames have drawn the panel (on a
        # loaded machine they may come after the page says it is ready).
        before = self.panel_pixels()
        for _ in range(20):
            time.sleep(0.2)
            now = self.panel_pixels()
            if now == before:
                break
            before = now
        time.sleep(0.7)
        self.assertEqual(self.panel_pixels(), before)
        led_off = self.pixel("panelCanvas", *LED0)

        self.load(os.path.join(EXAMPLES, "lauflicht.awl"))
        self.assertIn("RUN", self.status())
        # The key "0" on the panel turns Swt0 on: Led0 lights at once, then the light runs on,
        # one LED per 0.5 s.
        canvas.send_keys("0")
        def led0_red(driver):
            red, green, _ = self.pixel("panelCanvas", *LED0)
            return red > 200 and green < 80
        # Polled often: the light leaves Led0 after 0.5 s.
        WebDriverWait(self.driver, WAIT, poll_frequency=0.02).until(led0_red)
        lit = self.panel_pixels()
        WebDriverWait(self.driver, WAIT, poll_frequency=0.1).until(
            lambda d: self.pixel("panelCanvas", *LED0) == led_off)
        self.assertNotEqual(self.panel_pixels(), lit)
        self.assertEqual(self.console_errors(), [])

    def test_kop_view_opens_from_its_key_and_shows_power_flow(self):
        self.fresh_page()
        self.load(os.path.join(EXAMPLES, "lauflicht.awl"))
        canvas = self.driver.find_element(By.ID, "panelCanvas")
        canvas.send_keys("0")  # E0.0 on: the first contacts carry power
        canvas.send_keys(Keys.F2)
        view = WebDriverWait(self.driver, WAIT).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, "#views .view"))[0]
        self.assertTrue(view.text.startswith("KOP"))
        # Power flow is drawn in the colour (0, 160, 0); the view repaints every 500 ms.
        green = ("const c = document.querySelector('#views canvas');"
                 "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                 "for (let i = 0; i < d.length; i += 4)"
                 "  if (d[i] === 0 && d[i + 1] === 160 && d[i + 2] === 0) return true;"
                 "return false;")
        WebDriverWait(self.driver, WAIT, poll_frequency=0.1).until(lambda d: d.execute_script(green))
        # Scrolled to its end by the key, by the wheel and home again: the band at its top
        # (network headers, no power flow) shows where the view stands.
        kop = view.find_element(By.TAG_NAME, "canvas")
        band = ("const c = document.querySelector('#views canvas');"
                "const d = c.getContext('2d').getImageData(0, 0, c.width, 30 * (window.devicePixelRatio || 1)).data;"
                "let h = 0, ink = 0; for (let i = 0; i < d.length; i += 4) {"
                "  h = (h * 31 + d[i] + d[i + 1] + d[i + 2]) | 0; if (d[i] < 128) ++ink; }"
                "return [h, ink];")
        home = self.driver.execute_script(band)
        self.assertGreater(home[1], 20)  # the first network's header
        kop.send_keys(Keys.END)
        WebDriverWait(self.driver, WAIT).until(lambda d: d.execute_script(band) != home)
        end = self.driver.execute_script(band)
        ActionChains(self.driver).scroll_from_origin(ScrollOrigin.from_element(kop), 0, -120).perform()
        WebDriverWait(self.driver, WAIT).until(lambda d: d.execute_script(band) not in (end, home))
        kop.send_keys(Keys.HOME)
        WebDriverWait(self.driver, WAIT).until(lambda d: d.execute_script(band) == home)
        # A click low on the vertical scroll bar's track pages down, as on the desktop.
        scroller = view.find_element(By.CLASS_NAME, "scroller")
        bars = self.driver.execute_script(
            "return arguments[0].offsetWidth - arguments[0].clientWidth", scroller)
        self.assertGreater(bars, 0)
        ActionChains(self.driver).move_to_element_with_offset(
            scroller, scroller.size["width"] // 2 - bars // 2, scroller.size["height"] // 2 - 3 * bars
        ).click().perform()
        WebDriverWait(self.driver, WAIT).until(lambda d: d.execute_script(band) != home)
        # The page down may take more than one frame on a loaded machine: Home once it is done.
        self.settle(band)
        kop.send_keys(Keys.HOME)
        WebDriverWait(self.driver, WAIT).until(lambda d: d.execute_script(band) == home)
        # Its context menu turns the power flow off: the plain black diagram.
        ActionChains(self.driver).context_click(kop).perform()
        item = self.driver.find_element(
            By.XPATH, "//div[contains(@class, 'context')]/button[contains(., 'Stromfluss')]")
        self.assertEqual(item.get_attribute("aria-checked"), "true")
        item.click()
        WebDriverWait(self.driver, WAIT, poll_frequency=0.1).until(
            lambda d: not d.execute_script(green))
        # The view's window closes from its button, and the command is free again.
        view.find_element(By.TAG_NAME, "button").click()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#views .view"), [])
        self.assertEqual(self.console_errors(), [])

    def test_bad_program_shows_the_error_dialog(self):
        self.fresh_page()
        self.load(os.path.join(FIXTURES, "bad", "comma.awl"))
        box = self.driver.find_element(By.ID, "errorBox")
        self.assertIsNotNone(box.get_attribute("open"))
        self.assertEqual(self.driver.find_element(By.ID, "errorTitle").text, "Fehler")
        self.assertEqual(
            self.driver.find_element(By.ID, "errorText").text.splitlines()[0],
            "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ,")
        self.driver.find_element(By.ID, "errorOk").click()
        self.assertIsNone(box.get_attribute("open"))
        self.assertEqual(self.console_errors(), [])

    def test_variable_table_watches_and_forces(self):
        self.fresh_page()
        self.load(os.path.join(EXAMPLES, "lauflicht.awl"))
        canvas = self.driver.find_element(By.ID, "panelCanvas")
        canvas.send_keys(Keys.F11)
        box = WebDriverWait(self.driver, WAIT).until(
            lambda d: d.find_element(By.ID, "variableTable"))
        operand = box.find_element(By.NAME, "operand")
        operand.send_keys("E0.0" + Keys.ENTER)  # typed text: "0" here is no panel key
        cells = lambda: [td.text for td in box.find_elements(By.CSS_SELECTOR, "tbody td")]
        WebDriverWait(self.driver, WAIT).until(lambda d: cells()[:3] == ["E0.0", "BOOL", "0"])
        canvas.click()
        canvas.send_keys("0")  # Swt0 on; the rows follow within their 500 ms
        WebDriverWait(self.driver, WAIT, poll_frequency=0.05).until(lambda d: cells()[2] == "1")

        # Forced to 0, the input holds against the switch.
        box.find_element(By.CSS_SELECTOR, "tbody tr").click()
        box.find_element(By.NAME, "value").send_keys("0")
        box.find_element(By.NAME, "force").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: cells()[2:4] == ["0 F", "0"])
        self.assertIn("Forciert: 1", self.status())
        box.find_element(By.NAME, "unforce").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: cells()[3] == "")
        box.find_element(By.NAME, "remove").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: cells() == [])

        # A refusal is the error box with the system's text; the table stays as it was.
        operand.clear()
        operand.send_keys("XYZ" + Keys.ENTER)
        self.assertIsNotNone(self.driver.find_element(By.ID, "errorBox").get_attribute("open"))
        self.driver.find_element(By.ID, "errorOk").click()
        self.assertEqual(cells(), [])
        box.find_element(By.CSS_SELECTOR, ".bar button").click()
        self.assertEqual(self.driver.find_elements(By.ID, "variableTable"), [])
        self.assertEqual(self.console_errors(), [])

    def test_menus_are_reachable_from_the_keyboard(self):
        self.fresh_page()
        self.load(os.path.join(EXAMPLES, "lauflicht.awl"))
        datei = self.driver.find_element(By.CSS_SELECTOR, "#menubar button.title")
        datei.send_keys(Keys.ENTER)  # opens the menu; the first item takes the focus
        focused = lambda: self.driver.switch_to.active_element.text.split("\n")[0]
        self.assertEqual(focused(), "Laden")
        for _ in range(12):
            if focused() == "Debugansicht":
                break
            self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(focused(), "Debugansicht")
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        WebDriverWait(self.driver, WAIT).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, "#views .view"))
        # The menu item is grayed while its view is open.
        datei.click()
        item = self.driver.find_element(
            By.XPATH, "//div[@class='menu open']/button[starts-with(., 'Debugansicht')]")
        self.assertFalse(item.is_enabled())
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".menu.open"), [])
        self.assertEqual(self.console_errors(), [])

    def test_help_menu_opens_the_rendered_page(self):
        self.fresh_page()
        titles = self.driver.find_elements(By.CSS_SELECTOR, "#menubar button.title")
        next(t for t in titles if t.text == "Hilfe").click()
        item = self.driver.find_element(
            By.XPATH, "//div[@class='menu open']/button[starts-with(., 'Befehlsübersicht')]")
        page = self.driver.current_window_handle
        item.click()
        WebDriverWait(self.driver, WAIT).until(lambda d: len(d.window_handles) == 2)
        self.driver.switch_to.window(next(h for h in self.driver.window_handles if h != page))
        try:
            WebDriverWait(self.driver, WAIT).until(lambda d: d.find_elements(By.TAG_NAME, "h1"))
            self.assertTrue(self.driver.current_url.endswith("/docs/instructions.html"))
            self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, "table td"))
            # The links between the pages lead to their HTML forms.
            links = [a.get_attribute("href") for a in self.driver.find_elements(By.TAG_NAME, "a")]
            self.assertTrue(any(h.endswith("/docs/plant.html") for h in links))
        finally:
            self.driver.close()
            self.driver.switch_to.window(page)
        errors = self.console_errors()
        self.assertEqual(errors, [], "\n".join(e["message"] for e in errors))

    def test_program_and_recent_list_survive_a_reload(self):
        self.fresh_page()
        self.load(os.path.join(EXAMPLES, "schlitten.awl"))
        self.load(os.path.join(EXAMPLES, "lauflicht.awl"))
        self.load(os.path.join(FIXTURES, "bad", "comma.awl"))  # a failed load is not the last
        self.driver.find_element(By.ID, "errorOk").click()
        self.driver.refresh()
        self.open_page()
        WebDriverWait(self.driver, 10).until(lambda d: "lauflicht.awl" in self.status())
        self.assertIn("RUN", self.status())
        # The older recent program is there too: its entry loads it.
        datei = self.driver.find_element(By.CSS_SELECTOR, "#menubar button.title")
        datei.click()
        entry = self.driver.find_element(By.XPATH, "//div[@class='menu open']/button[.='schlitten.awl']")
        entry.click()
        WebDriverWait(self.driver, WAIT).until(lambda d: "schlitten.awl" in self.status())
        self.assertIsNone(self.driver.find_element(By.ID, "errorBox").get_attribute("open"))
        self.assertEqual(self.console_errors(), [])

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
