#!/usr/bin/python3
"""What the running page costs: serves the page, loads a program in headless Chromium, turns
Swt0 on, optionally opens views by their keys, and counts the CPU time of all of Chromium's
processes and the page's animation frames over SECONDS.

usage: page_cpuload.py WEB_BUILD_DIR PROGRAM.awl [SECONDS] [KOP] [ASI] [CPU]
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

VIEW_KEYS = {"KOP": Keys.F2, "ASI": Keys.F1, "CPU": Keys.F4}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def main():
    site, program = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    views = sys.argv[4:]
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="zok-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1400,900",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service("/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    try:
        driver.get("http://127.0.0.1:%d/index.html" % server.server_address[1])
        WebDriverWait(driver, 20).until(
            lambda d: d.execute_script("return document.querySelectorAll('#menubar button').length"))
        driver.find_element(By.ID, "programFile").send_keys(program)
        canvas = driver.find_element(By.ID, "panelCanvas")
        canvas.send_keys("0")
        for v in views:
            canvas.send_keys(VIEW_KEYS[v])
        time.sleep(1)
        pids = descendants(service.process.pid)
        frames = "window.zokFrames = 0; (function count() { ++window.zokFrames; requestAnimationFrame(count); })();"
        driver.execute_script(frames)
        driver.execute_script("window.zokPaints = [0, 0];"
                              "for (const [i, f] of [[0, 'panelBegin'], [1, 'viewBegin']]) {"
                              "  const draw = ZokPage[f];"
                              "  ZokPage[f] = function (...a) { ++zokPaints[i]; return draw.apply(this, a); };"
                              "}")
        start, used = time.monotonic(), cpu_seconds(pids)
        time.sleep(seconds)
        elapsed, used = time.monotonic() - start, cpu_seconds(pids) - used
        count = driver.execute_script("return window.zokFrames")
        panel, view = driver.execute_script("return window.zokPaints")
        print("%s%s: %.1f %% of one core over %.0f s, %.0f frames/s, %.0f panel and %.1f view "
              "paints/s" % (os.path.basename(program), "".join(" " + v for v in views),
                            100 * used / elapsed, elapsed, count / elapsed, panel / elapsed,
                            view / elapsed))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
