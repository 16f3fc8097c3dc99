"""`bftext edit` audited for accessibility by axe-core in headless Chromium.

Usage: browser_audit_test.py BIN_DIR OUT_DIR

Installs axe-core from the npm registry into OUT_DIR/axe-core (once; never
into the source tree), injects it into the page, and fails on any serious or
critical violation: with a text too long, a character the code page cannot
hold, a warning and a conflict shown, then with the report dialog open. It
audits the first 40 rows of the 2259 (each row is alike, and all of them take
minutes). Exits 77 (skipped) without Selenium, Chromium, chromedriver or npm,
or when the registry cannot be reached.
"""

import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_session import (  # noqa: E402
    browser_run, change_on_disk)
from selenium.webdriver.common.keys import Keys  # noqa: E402

BIN, OUT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
AXE_VERSION = "4.14.1"


def axe_source():
    """axe.min.js, installed by npm under OUT_DIR; exits 77 when it cannot be."""
    folder = os.path.join(OUT, "axe-core")
    script = os.path.join(folder, "node_modules", "axe-core", "axe.min.js")
    if not os.path.exists(script):
        if shutil.which("npm") is None:
            print("skipped: npm is not installed")
            sys.exit(77)
        os.makedirs(folder, exist_ok=True)
        result = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", folder,
                                 "axe-core@" + AXE_VERSION], capture_output=True, text=True,
                                timeout=300)
        if result.returncode != 0 or not os.path.exists(script):
            print("skipped: npm could not install axe-core: " + result.stderr[-500:])
            sys.exit(77)
    return open(script, encoding="utf-8").read()


AUDIT_JS = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
    (r) => done(r.violations.map((v) => ({id: v.id, impact: v.impact, help: v.help,
                                          nodes: v.nodes.slice(0, 3).map((n) => n.target.join(' '))}))),
    (e) => done([{id: 'axe failed', impact: 'critical', help: String(e), nodes: []}]));
"""


def audit(driver, source, what):
    driver.execute_script(source)
    violations = driver.execute_async_script(AUDIT_JS)
    grave = [v for v in violations if v["impact"] in ("serious", "critical")]
    for v in violations:
        print("%s: %s %s: %s %s" % (what, v["impact"], v["id"], v["help"], v["nodes"]))
    if grave:
        raise AssertionError("%s: %d serious or critical violations: %s"
                             % (what, len(grave), json.dumps(grave)[:2000]))


def main():
    source = axe_source()
    with browser_run("bftext-edit-audit-") as run:
        work = run.work
        address, driver, page = run.open_sample_page(BIN)
        driver.set_script_timeout(120)

        change_on_disk(work, 4, b"from disk")
        page.area(4).send_keys("mine")
        page.wait.until(lambda d: "conflicted" in page.row(4).get_attribute("class"))
        limit = int(page.row(1).find_element("class name", "counter").text.split("/")[1])
        page.area(1).send_keys("x" * (limit + 1))
        page.area(2).send_keys("\u0416")
        page.area(3).send_keys("a")
        page.area(3).send_keys(Keys.SHIFT, Keys.ENTER)
        page.wait.until(lambda d: page.state().startswith("saved the others")
                        or page.state().startswith("not saved"))
        driver.execute_script(
            "document.querySelectorAll('#rows .row:nth-child(n+41)').forEach((r) => r.remove())")
        audit(driver, source, "the page")

        page.by_id("apply").click()
        page.wait.until(lambda d: page.dialog_open())
        audit(driver, source, "the report dialog")
        page.close_dialog()
        print("ok")


if __name__ == "__main__":
    main()
