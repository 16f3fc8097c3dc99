"""What the browser test and the editor's bench share: a sample folder,
`bftext edit --no-browser` started in it, and headless Chromium.

Importing it exits 77 (skipped) when Selenium, Chromium or chromedriver is
missing.
"""

import contextlib
import os
import tempfile
import shutil
import subprocess
import sys

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(77)
if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
    print("skipped: chromium or chromium-driver is not installed")
    sys.exit(77)

PAIR = "part2.txt"


def bftext(bin_dir, *args, cwd):
    """Runs one verb; exits with its message when it fails."""
    result = subprocess.run([os.path.join(bin_dir, "bftext"), *args], cwd=cwd,
                            capture_output=True, timeout=120)
    if result.returncode != 0:
        sys.exit("bftext %s failed: %s" % (" ".join(args), result.stderr.decode()))


def make_sample_folder(bin_dir, work):
    """A synthetic data file in `work`, extracted, with block 2's pair file."""
    subprocess.run([os.path.join(bin_dir, "bftext-make-sample")], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    bftext(bin_dir, "extract", cwd=work)
    bftext(bin_dir, "format", "--block", "2", cwd=work)


def start_edit(bin_dir, work):
    """Starts the editor's server; returns it, its address, port and token."""
    server = subprocess.Popen([os.path.join(bin_dir, "bftext"), "edit", "--no-browser"],
                              cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    address = server.stdout.readline().decode().strip()
    if not address.startswith("http://127.0.0.1:"):
        server.kill()
        raise AssertionError("no address: %r" % address)
    port = int(address.split(":")[2].split("/")[0])
    return server, address, port, address.split("token=")[1]


def open_chromium(work):
    """Headless Chromium with a profile of its own in `work`."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--window-size=1280,900",
                "--user-data-dir=" + os.path.join(work, "chromium-profile")]:
        options.add_argument(arg)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def load_page(driver, address):
    """Opens the page and waits until its texts are listed."""
    driver.get(address)
    WebDriverWait(driver, 30).until(
        lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))


def crlf_lines(data):
    """The lines of a pair file, the last replacement line included."""
    lines = data.split(b"\r\n")
    if lines[-1] == b"":
        lines.pop()
    if len(lines) % 2 == 1:
        lines.append(b"")
    return lines


def translation_on_disk(work, n):
    """Text `n`'s replacement line in the pair file, as bytes."""
    return crlf_lines(open(os.path.join(work, PAIR), "rb").read())[2 * n - 1]


def change_on_disk(work, n, translation):
    """Writes text `n`'s replacement line as another editor would."""
    path = os.path.join(work, PAIR)
    lines = crlf_lines(open(path, "rb").read())
    lines[2 * n - 1] = translation
    with open(path, "wb") as out:
        out.write(b"".join(line + b"\r\n" for line in lines))


class Page:
    """The page in `driver`, by the names a test uses."""

    def __init__(self, driver, timeout=30):
        self.driver = driver
        self.wait = WebDriverWait(driver, timeout)

    def row(self, n):
        return self.driver.find_element(By.CSS_SELECTOR, '.row[data-n="%d"]' % n)

    def area(self, n):
        return self.driver.find_element(By.CSS_SELECTOR, 'textarea[data-slot="%d"]' % n)

    def state(self):
        return self.driver.find_element(By.ID, "state").text

    def by_id(self, name):
        return self.driver.find_element(By.ID, name)

    def dialog_open(self):
        return self.by_id("dialog").get_attribute("open") is not None

    def press(self, button_id):
        """Clicks a button that a dialog shows, once it is there."""
        self.wait.until(lambda d: d.find_element(By.ID, button_id).is_displayed())
        self.by_id(button_id).click()

    def close_dialog(self):
        self.press("dialog-close")
        self.wait.until(lambda d: not self.dialog_open())


def peak_memory_kb(pid):
    """The process's peak resident memory (VmHWM) in kB, or None."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM"):
                return int(line.split()[1])
    return None


def stop(driver, server):
    """Ends the browser and the server, whatever state they are in."""
    if driver is not None:
        driver.quit()
    if server is not None and server.poll() is None:
        server.kill()
        server.wait()


def check(condition, message):
    """Fails the test with `message` unless `condition` holds."""
    if not condition:
        raise AssertionError(message)


class Run:
    """One test's folder, server and browser (see browser_run())."""

    def __init__(self, work):
        self.work = work
        self.server = None
        self.driver = None

    def start_edit(self, bin_dir):
        """start_edit() in this run's folder; the server is stopped at its end."""
        started = start_edit(bin_dir, self.work)
        self.server = started[0]
        return started

    def open_chromium(self):
        """open_chromium() for this run; the browser is ended at its end."""
        self.driver = open_chromium(self.work)
        return self.driver

    def open_sample_page(self, bin_dir):
        """A sample folder, `bftext edit` serving it and its page loaded in
        Chromium: returns its address, the browser and the Page."""
        make_sample_folder(bin_dir, self.work)
        address = self.start_edit(bin_dir)[1]
        driver = self.open_chromium()
        load_page(driver, address)
        return address, driver, Page(driver)


@contextlib.contextmanager
def browser_run(prefix):
    """A Run in a new temporary folder named from `prefix`. However the test
    ends, the browser and server are stopped and the folder is removed; when
    it fails, the browser's console is printed first."""
    run = Run(tempfile.mkdtemp(prefix=prefix))
    try:
        yield run
    except Exception:
        if run.driver is not None:
            for entry in run.driver.get_log("browser"):
                print("browser:", entry.get("message"))
        raise
    finally:
        stop(run.driver, run.server)
        shutil.rmtree(run.work, ignore_errors=True)

