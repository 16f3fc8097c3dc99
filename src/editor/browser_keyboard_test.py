"""`bftext edit` by keyboard alone: the focused box always in view below the
sticky header, and a way from any text to the toolbar and back.

Usage: browser_keyboard_test.py BIN_DIR

In headless Chromium on a sample: from text 1500, Escape goes to the
toolbar's search box, Shift+Tab to a filter, Enter sets it, Escape goes back
to text 1500; 40 moves of Shift+Tab upwards and 40 of Tab downwards each leave
the focused element wholly below the header and in the window; the skip link
goes to the text. Exits 77 (skipped) without Selenium, Chromium or
chromedriver.
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_session import (  # noqa: E402
    browser_run, check)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

BIN = os.path.abspath(sys.argv[1])

# Where the focused element is against the header and the window.
PLACE_JS = """
const e = document.activeElement, box = e.getBoundingClientRect();
const header = document.querySelector('header').getBoundingClientRect().bottom;
return {tag: e.tagName, slot: e.dataset.slot || '', filter: e.dataset.filter || '', id: e.id,
        top: box.top, bottom: box.bottom, header: header, height: window.innerHeight};
"""


def main():
    with browser_run("bftext-edit-keys-") as run:
        address, driver, page = run.open_sample_page(BIN)
        keys = ActionChains(driver)

        def place():
            return driver.execute_script(PLACE_JS)

        def in_view(where, what):
            # The header's own controls are in view by being in it.
            if where["top"] < where["header"] and where["bottom"] <= where["header"]:
                return
            check(where["top"] >= where["header"] - 0.5 and where["bottom"] <= where["height"] + 0.5,
                  "%s: the focused %s %s lies at %.0f-%.0f, the header ends at %.0f, "
                  "the window at %.0f" % (what, where["tag"], where["slot"] or where["id"],
                                          where["top"], where["bottom"], where["header"],
                                          where["height"]))

        def press(*sequence):
            chain = ActionChains(driver)
            for key in sequence:
                chain.send_keys(key)
            chain.perform()

        page.area(1500).click()
        check(place()["slot"] == "1500", "text 1500 has no focus")
        in_view(place(), "text 1500")

        press(Keys.ESCAPE)
        check(place()["id"] == "search", "Escape went to %r" % place())
        for _ in range(5):
            keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
        keys.perform()
        keys = ActionChains(driver)
        check(place()["filter"] == "untranslated", "Shift+Tab went to %r" % place())
        press(Keys.ENTER)
        check(page.area(1500).is_displayed(), "text 1500 hidden by the filter")
        check(driver.find_element("css selector", 'button[data-filter="untranslated"]')
              .get_attribute("aria-pressed") == "true", "the filter is not set")
        press(Keys.ESCAPE)
        check(place()["slot"] == "1500", "Escape did not go back: %r" % place())
        in_view(place(), "back at text 1500")
        driver.find_element("css selector", 'button[data-filter="all"]').click()
        page.area(1500).click()

        # Upwards and downwards through the list.
        for move in range(40):
            keys = ActionChains(driver)
            keys.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
            in_view(place(), "Shift+Tab move %d" % (move + 1))
        for move in range(40):
            press(Keys.TAB)
            in_view(place(), "Tab move %d" % (move + 1))

        # The skip link at the top of the page goes to the last text.
        driver.execute_script("arguments[0].focus()", page.area(1490))
        # As on a page just opened: the focus at the start of the body.
        driver.execute_script("window.scrollTo(0, 0); document.body.tabIndex = -1;"
                              "document.body.focus(); document.body.removeAttribute('tabindex');")
        press(Keys.TAB)
        check(place()["id"] == "skip-texts", "the first Tab went to %r" % place())
        press(Keys.ENTER)
        check(place()["slot"] == "1490", "the skip link went to %r" % place())
        in_view(place(), "the skip link's text")
        print("ok")


if __name__ == "__main__":
    main()
