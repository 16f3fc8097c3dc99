"""The translator's page, timed in headless Chromium on the sample's 2259 texts.

Usage: bench/editor.py BIN_DIR [RUNS]

Goals: the page usable within 300 ms of the start of navigation, and every
row built within 1 s; the work of one keystroke (the input handler and the
layout it causes) within one frame, 16 ms; a save within 50 ms from request
to answer; the server's peak memory under 16 MB. Then the server under
attack by local processes (src/editor/server_attack.py): the translator's
request answered within 1 s while 100 hostile connections are open, the
server's memory back within 2 MB of before once they close, and with its file
descriptors used up (40 allowed, 40 idle connections) the request answered
and the CPU the server uses over 2 s near nothing (accepting does not spin).
Each figure is the median of RUNS page loads (default 5), and of 200
keystrokes, 20 saves and 5 requests under attack, with the worst beside it.
Prints a table; exits 77 when the browser is not there, 0 otherwise (a busy
machine is not a fault).
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src",
                                "editor"))
from browser_session import (make_sample_folder, start_edit, open_chromium,  # noqa: E402
                             load_page, peak_memory_kb, stop)
import server_attack as attack  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

# Types into the text area of `slot` one character at a time as a keyboard
# does, and times each keystroke's synchronous work: the page's input handler
# and the style and layout it forces, read back through offsetHeight.
KEYSTROKES_JS = """
const area = document.querySelector('textarea[data-slot="' + arguments[0] + '"]');
const times = [];
for (const c of arguments[1]) {
  const t0 = performance.now();
  area.value += c;
  area.dispatchEvent(new Event('input', {bubbles: true}));
  void area.offsetHeight;
  times.push(performance.now() - t0);
}
return times;
"""


def figure(name, values, goal, unit):
    median, worst = statistics.median(values), max(values)
    print("%-28s %9.1f %9.1f %7s %s  %s" % (name, median, worst, "%g" % goal, unit,
                                            "meets" if median <= goal else "MISSES"))


def attacks(bin_dir, work, runs):
    server = None
    try:
        server, port, token = attack.start_server(bin_dir, work)
        attack.translator_request(port, token)
        before = attack.resident_kb(server.pid)
        answered, during = [], []
        for _ in range(runs):
            socks = attack.hostile_connections(port, token)
            answered.append(1000 * attack.translator_request(port, token))
            during.append(attack.resident_kb(server.pid))
            attack.close_all(socks)
        time.sleep(0.5)
        attack.translator_request(port, token)
        after = attack.resident_kb(server.pid)
        figure("answer, 100 hostile conns", answered, 1000, "ms")
        print("%-28s %9.1f %9.1f %7s %s" % ("memory before, under attack", before / 1024,
                                            max(during) / 1024, "", "MB"))
        figure("memory after, less before", [(after - before) / 1024], 2, "MB")
        attack.stop(server)

        server, port, token = attack.start_server(bin_dir, work, descriptors=40)
        socks = attack.idle_connections(port, 40)
        took = 1000 * attack.translator_request(port, token)
        cpu = attack.cpu_seconds(server.pid)
        time.sleep(2)
        cpu = attack.cpu_seconds(server.pid) - cpu
        attack.close_all(socks)
        figure("answer, descriptors used up", [took], 1000, "ms")
        figure("CPU over 2 s, starved", [cpu], 0.1, "s")
    finally:
        attack.stop(server)


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    work = tempfile.mkdtemp(prefix="bftext-edit-bench-")
    server = driver = None
    try:
        make_sample_folder(bin_dir, work)
        server, address, _, _ = start_edit(bin_dir, work)
        driver = open_chromium(work)
        wait = WebDriverWait(driver, 30)

        usable, complete = [], []
        for _ in range(runs):
            load_page(driver, address)
            usable.append(driver.execute_script("return window.bftextTimings.usable"))
            complete.append(driver.execute_script("return window.bftextTimings.complete"))

        keystrokes = []
        for slot in range(1, 21):
            keystrokes += driver.execute_script(KEYSTROKES_JS, slot, "Eine Zeile!")[:10]

        state = driver.find_element(By.ID, "state")
        saves = []
        for slot in range(1, 21):
            wait.until(lambda d: state.text == "saved")
            driver.execute_script("window.bftextTimings.lastSave = -1")
            driver.execute_script(KEYSTROKES_JS, slot, "+")
            wait.until(lambda d: state.text == "saved" and
                       d.execute_script("return window.bftextTimings.lastSave") >= 0)
            saves.append(driver.execute_script("return window.bftextTimings.lastSave"))

        print("%-28s %9s %9s %7s" % ("bftext edit, 2259 texts", "median", "worst", "goal"))
        figure("page usable after", usable, 300, "ms")
        figure("every row built after", complete, 1000, "ms")
        figure("a keystroke's work", keystrokes, 16, "ms")
        figure("a save, request to answer", saves, 50, "ms")
        memory = peak_memory_kb(server.pid) or 0
        figure("server's peak memory", [memory / 1024], 16, "MB")
        stop(driver, server)
        driver = server = None
        attacks(bin_dir, work, runs)
    finally:
        stop(driver, server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
