#!/usr/bin/python3
"""The browser edition in a real headless Chromium: the page loads without console errors, and
a program loaded through the file input runs (the panel's pixels go on changing).

usage: page_test.py WEB_BUILD_DIR EXAMPLES_DIR
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SITE = os.path.abspath(sys.argv[1])
EXAMPLES = os.path.abspath(sys.argv[2])


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/index.html" % cls.server.server_address[1]
        cls.profile = tempfile.mkdtemp(prefix="zok-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1400,900",
                     "--user-data-dir=" + cls.profile):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses its sandbox to root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def open_page(self):
        self.driver.get(self.url)
        WebDriverWait(self.driver, 20).until(
            lambda d: d.execute_script("return document.querySelectorAll('#menubar button').length") > 0)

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

    def test_loaded_program_runs(self):
        self.driver.get(self.url)
        self.driver.execute_script("localStorage.clear()")
        self.open_page()
        canvas = self.driver.find_element(By.ID, "panelCanvas")
        # Without a program nothing moves.
        before = self.panel_pixels()
        time.sleep(0.7)
        self.assertEqual(self.panel_pixels(), before)

        self.driver.find_element(By.ID, "programFile").send_keys(
            os.path.join(EXAMPLES, "lauflicht.awl"))
        WebDriverWait(self.driver, 10).until(
            lambda d: "lauflicht.awl" in d.find_element(By.ID, "statusbar").text)
        self.assertIn("RUN", self.driver.find_element(By.ID, "statusbar").text)
        # The key "0" on the panel turns Swt0 on: the light starts to run, one LED per 0.5 s.
        canvas.send_keys("0")
        first = self.panel_pixels()
        self.assertNotEqual(first, before)
        WebDriverWait(self.driver, 5, poll_frequency=0.1).until(
            lambda d: self.panel_pixels() != first)
        self.assertEqual(self.console_errors(), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
