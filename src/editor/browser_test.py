"""`bftext edit` in a real browser: headless Chromium driven by Selenium.

Usage: browser_test.py BIN_DIR OUT_DIR

On a sample (bftext-make-sample, extract, format --block 2) it starts
`bftext edit --no-browser`, reads the address from the first line of its
output, types translations into the first and the last text, watches the
counter turn red one byte past the slot's limit and back, waits for
"saved" and compares part2.txt byte for byte; filters "too long", sees apply
refused and then done, compares the data file's slot, and undoes. Requests
without the token, from another Origin or for another Host must be refused.
A screenshot goes to OUT_DIR/bftext-edit.png; the page's own timings and the
server's memory are printed. Exits 77 (skipped) when Selenium, Chromium or
chromedriver is missing.
"""

import http.client
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_session import (  # noqa: E402
    browser_run, check, PAIR, crlf_lines, make_sample_folder, load_page, peak_memory_kb)
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

BIN, OUT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
# Where block 2 begins: `bftext --print-blocks` prints NUMBER OFFSET LENGTH, a
# line per block.
BLOCK2_BEGIN = int(subprocess.run([os.path.join(BIN, "bftext"), "--print-blocks"],
                                  capture_output=True, check=True,
                                  text=True).stdout.splitlines()[1].split()[1])


def status_of(port, path, headers):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request("GET", path, headers=headers)
    status = connection.getresponse().status
    connection.close()
    return status


def main():
    with browser_run("bftext-edit-") as run:
        work = run.work
        make_sample_folder(BIN, work)
        before = open(os.path.join(work, PAIR), "rb").read()
        data_before = open(os.path.join(work, "loc_UK_cmn.bf"), "rb").read()

        server, address, port, token = run.start_edit(BIN)
        host = "127.0.0.1:%d" % port

        # The refusals, before any browser is there.
        texts = "/api/texts?token=" + token
        check(status_of(port, texts, {"Host": host}) == 200, "a right request refused")
        check(status_of(port, "/api/texts", {"Host": host}) == 403, "no token served")
        wrong = ("1" if token[0] == "0" else "0") + token[1:]
        check(status_of(port, "/api/texts?token=" + wrong, {"Host": host}) == 403,
              "a wrong token served")
        check(status_of(port, texts, {"Host": host, "Origin": "http://evil.example"}) == 403,
              "a foreign Origin served")
        check(status_of(port, texts, {"Host": "evil.example:%d" % port}) == 403,
              "a foreign Host served")

        driver = run.open_chromium()
        wait = WebDriverWait(driver, 30)
        load_page(driver, address)
        areas = driver.find_elements(By.CSS_SELECTOR, "textarea[data-slot]")
        last = len(areas)
        check(last == len(crlf_lines(before)) // 2, "not every text is listed")

        def row(n):
            return driver.find_element(By.CSS_SELECTOR, '.row[data-n="%d"]' % n)

        def counter(n):
            return row(n).find_element(By.CLASS_NAME, "counter")

        def area(n):
            return driver.find_element(By.CSS_SELECTOR, 'textarea[data-slot="%d"]' % n)

        def state():
            return driver.find_element(By.ID, "state").text

        def close_dialog():
            button = wait.until(lambda d: d.find_element(By.ID, "dialog-close"))
            button.click()
            wait.until(lambda d: not d.find_element(By.ID, "dialog").get_attribute("open"))

        # The counter at the limit, one byte past it, and back.
        limit = int(counter(1).text.split("/")[1])
        area(1).send_keys("x" * limit)
        check(counter(1).text == "%d / %d" % (limit, limit), counter(1).text)
        check("over" not in counter(1).get_attribute("class"), "red at the limit")
        area(1).send_keys("x")
        check("over" in counter(1).get_attribute("class"), "not red past the limit")
        check("long" in row(1).get_attribute("class"), "row not marked past the limit")
        area(1).send_keys(Keys.BACKSPACE)
        check("over" not in counter(1).get_attribute("class"), "still red at the limit")

        # The translations to keep: a character of the code page, a line break.
        area(1).clear()
        area(1).send_keys("Erster Text \u00e9")
        area(last).send_keys("Letzter")
        area(last).send_keys(Keys.SHIFT, Keys.ENTER)
        area(last).send_keys("Text")
        check(counter(last).text.startswith("13 /"), "a line break counts two: " + counter(last).text)
        wait.until(lambda d: state() == "saved")
        lines = crlf_lines(before)
        lines[1] = b"Erster Text \xe9"
        lines[-1] = b"Letzter\x01\x02Text"
        expected = b"".join(line + b"\r\n" for line in lines)
        got = open(os.path.join(work, PAIR), "rb").read()
        check(got == expected, "%s is not as expected: %r" % (
            PAIR, [(a, b) for a, b in zip(crlf_lines(got), lines) if a != b][:4]))

        # A character outside the code page is marked at once.
        area(2).send_keys("\u0416")
        check("U+0416" in row(2).find_element(By.CLASS_NAME, "chars").text,
              "a character outside the code page not marked")
        # That text cannot be saved, so apply would write the older file: refused.
        driver.find_element(By.ID, "apply").click()
        wait.until(lambda d: state().startswith("apply not done"))
        check(open(os.path.join(work, "loc_UK_cmn.bf"), "rb").read() == data_before,
              "apply wrote though a text was not saved")
        close_dialog()
        area(2).send_keys(Keys.BACKSPACE)

        # One text too long: the filter shows it alone, and apply is refused.
        limit2 = int(counter(2).text.split("/")[1])
        area(2).send_keys("y" * (limit2 + 1))
        wait.until(lambda d: state() == "saved")
        # The README's screenshot: a row too long, and a character not in the
        # code page named in the next.
        area(3).send_keys("Drei \u0416")
        wait.until(lambda d: state().startswith("not saved"))
        driver.execute_script("window.scrollTo(0, 0)")
        driver.save_screenshot(os.path.join(OUT, "bftext-edit.png"))
        for _ in "Drei \u0416":
            area(3).send_keys(Keys.BACKSPACE)
        wait.until(lambda d: state() == "saved")
        driver.find_element(By.CSS_SELECTOR, 'button[data-filter="long"]').click()
        shown = [r.get_attribute("data-n") for r in driver.find_elements(By.CSS_SELECTOR, "#rows .row")
                 if "hidden" not in r.get_attribute("class")]
        check(shown == ["2"], "filter too long shows %r" % shown[:5])
        driver.find_element(By.ID, "apply").click()
        report = driver.find_element(By.ID, "report")
        wait.until(lambda d: report.text)
        check("refused" in report.get_attribute("class"), "apply not refused: " + report.text)
        # Numbered as the page numbers its texts, with the line beside.
        check("text 2 (part2.txt:4):" in report.text, "refusal without its text: " + report.text)
        check(open(os.path.join(work, "loc_UK_cmn.bf"), "rb").read() == data_before,
              "a refused apply wrote")
        close_dialog()

        driver.find_element(By.CSS_SELECTOR, 'button[data-filter="all"]').click()
        area(2).clear()
        area(2).send_keys(" ")
        area(2).send_keys(Keys.BACKSPACE)
        wait.until(lambda d: state() == "saved")
        driver.find_element(By.ID, "apply").click()
        wait.until(lambda d: state() == "applied")
        close_dialog()
        data = open(os.path.join(work, "loc_UK_cmn.bf"), "rb").read()
        slot = b"Erster Text \xe9\x00"
        check(data[BLOCK2_BEGIN:BLOCK2_BEGIN + len(slot)] == slot,
              "the data file's slot: %r" % data[BLOCK2_BEGIN:BLOCK2_BEGIN + len(slot)])

        # Undo names what it takes back and asks first.
        driver.find_element(By.ID, "undo").click()
        confirm = wait.until(lambda d: d.find_element(By.ID, "undo-confirm"))
        check("the last reinsertion" in report.text, "undo names nothing: " + report.text)
        confirm.click()
        wait.until(lambda d: state() in ("undone", "undo refused"))
        check(state() == "undone", "undo: " + report.text)
        close_dialog()
        check(open(os.path.join(work, "loc_UK_cmn.bf"), "rb").read() == data_before,
              "undo did not put the data file back")

        timings = driver.execute_script("return window.bftextTimings")
        memory = peak_memory_kb(server.pid)
        print("texts fetched after %.0f ms; page usable after %.0f ms, every row after %.0f ms; "
              "slowest keystroke %.1f ms over %d; last save %.0f ms; server peak memory %s kB"
              % (timings["fetched"], timings["usable"], timings["complete"], timings["keystrokeMax"],
                                            timings["keystrokes"], timings.get("lastSave", 0),
                                            memory or "?"))

        driver.find_element(By.ID, "close").click()
        server.wait(timeout=20)
        check(server.returncode == 0, "edit ended with %d" % server.returncode)
        print("ok")


if __name__ == "__main__":
    main()
