"""`bftext edit`: typing is never lost when the pair file changes on disk or
another run holds the folder.

Usage: browser_typing_test.py BIN_DIR

In headless Chromium on a sample: text 11 changes on disk while the
translator types in texts 12 and 1500, which are saved and 11 shown as on
disk; texts changed on both sides show both versions, and each choice lands;
Reload with unsaved text names it and asks; a save refused while another run
holds the lock lands once it is released; Apply from a page behind the disk
writes nothing until the page has taken the changes; two tabs each save
their own texts and show the other's. Exits 77 (skipped)
without Selenium, Chromium or chromedriver.
"""

import fcntl
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_session import (  # noqa: E402
    browser_run, check, load_page, translation_on_disk, change_on_disk)
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
DATA = "loc_UK_cmn.bf"


def main():
    with browser_run("bftext-edit-typing-") as run:
        work = run.work
        address, driver, page = run.open_sample_page(BIN)
        last = len(driver.find_elements(By.CSS_SELECTOR, "textarea[data-slot]"))
        check(last == 2259, "texts listed: %d" % last)

        def header_height():
            return driver.execute_script("return document.querySelector('header').offsetHeight")
        height = header_height()

        # A conflict on one text keeps the page's other texts and saves them.
        change_on_disk(work, 11, b"from disk 11")
        page.area(12).send_keys("twelve")
        page.area(last).send_keys("the last")
        page.wait.until(lambda d: page.state() == "saved")
        check(translation_on_disk(work, 12) == b"twelve", "text 12 not saved")
        check(translation_on_disk(work, last) == b"the last", "the last text not saved")
        check(translation_on_disk(work, 11) == b"from disk 11", "text 11 overwritten")
        check(page.area(11).get_attribute("value") == "from disk 11",
              "the page does not show text 11 as on disk")

        # Changed on both sides: both versions side by side, each choice lands.
        change_on_disk(work, 13, b"disk 13")
        change_on_disk(work, 14, b"disk 14")
        page.area(13).send_keys("page 13")
        page.area(14).send_keys("page 14")
        page.wait.until(lambda d: "conflicted" in page.row(14).get_attribute("class"))
        for n in (13, 14):
            row = page.row(n)
            check("conflicted" in row.get_attribute("class"), "text %d: no conflict shown" % n)
            check(row.find_element(By.CLASS_NAME, "disk").text == "disk %d" % n,
                  "text %d: the disk's version not shown" % n)
            check(row.find_element(By.CLASS_NAME, "mine").text == "page %d" % n,
                  "text %d: the page's version not shown" % n)
        check(header_height() == height, "the header changed height with its messages: "
              "%d, then %d" % (height, header_height()))
        unsaved = page.by_id("unsaved-list").text
        check("13" in unsaved and "14" in unsaved, "header lists as not saved: %r" % unsaved)
        check(translation_on_disk(work, 13) == b"disk 13", "a conflict was saved")
        page.area(13).send_keys(" merged")
        page.row(13).find_element(By.CLASS_NAME, "keep-mine").click()
        page.row(14).find_element(By.CLASS_NAME, "take-disk").click()
        page.wait.until(lambda d: page.state() == "saved")
        check(translation_on_disk(work, 13) == b"page 13 merged", "the page's text not saved")
        check(translation_on_disk(work, 14) == b"disk 14", "the disk's text not kept")
        check(page.area(14).get_attribute("value") == "disk 14", "the page does not show 14")
        check(page.by_id("unsaved-list").text == "", "still listed as not saved")

        # Reload with a text that cannot be saved names it and asks.
        page.area(2).send_keys("\u0416")
        page.wait.until(lambda d: page.state().startswith("not saved"))
        page.by_id("reload").click()
        page.wait.until(lambda d: page.dialog_open())
        check("text 2" in page.by_id("report").text, "reload names: " + page.by_id("report").text)
        page.press("reload-cancel")
        check(page.area(2).get_attribute("value").endswith("\u0416"), "reload lost text 2")
        page.area(2).send_keys(Keys.BACKSPACE)
        page.wait.until(lambda d: page.state() == "saved")

        # A save refused while another run holds the lock lands once it is free.
        with open(os.path.join(work, DATA), "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            page.area(3).send_keys("locked")
            page.wait.until(lambda d: page.state().startswith("waiting"))
            check(translation_on_disk(work, 3) == b"", "saved through the lock")
        page.wait.until(lambda d: page.state() == "saved")
        check(translation_on_disk(work, 3) == b"locked", "the retried save is not on disk")

        # Apply from a page behind the disk writes nothing until it caught up.
        data_before = open(os.path.join(work, DATA), "rb").read()
        change_on_disk(work, 5, b"five from disk")
        page.by_id("apply").click()
        page.wait.until(lambda d: page.dialog_open())
        check("changed on disk" in page.by_id("report").text, page.by_id("report").text)
        check(open(os.path.join(work, DATA), "rb").read() == data_before,
              "apply wrote from a page behind the disk")
        page.press("apply-catch-up")
        page.wait.until(lambda d: page.area(5).get_attribute("value") == "five from disk")
        page.by_id("apply").click()
        page.wait.until(lambda d: page.state() in ("applied", "apply refused"))
        check(page.state() == "applied", "apply: " + page.by_id("report").text)
        check(b"five from disk\0" in open(os.path.join(work, DATA), "rb").read(),
              "text 5 not applied")
        page.close_dialog()

        # A second tab: each saves its own texts and shows the other's.
        first = driver.current_window_handle
        driver.switch_to.new_window("tab")
        load_page(driver, address)
        page.area(20).send_keys("from the second tab")
        page.wait.until(lambda d: page.state() == "saved")
        driver.switch_to.window(first)
        page.area(21).send_keys("from the first tab")
        page.wait.until(lambda d: page.state() == "saved")
        check(translation_on_disk(work, 20) == b"from the second tab", "text 20 lost")
        check(translation_on_disk(work, 21) == b"from the first tab", "text 21 lost")
        check(page.area(20).get_attribute("value") == "from the second tab",
              "the first tab does not show the second's text")
        print("ok")


if __name__ == "__main__":
    main()
