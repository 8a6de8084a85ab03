"""Fixtures of the HTML report's tests: the program, trees to count, pages
made from them, and a headless Chromium that loads those pages from files."""

import os
import subprocess
import tempfile

import pytest


def quorrel_binary():
    binary = os.environ.get("QUORREL_BINARY")
    if not binary or not os.access(binary, os.X_OK):
        pytest.skip("QUORREL_BINARY does not name the built program")
    return binary


def run_html(path, *options):
    """Runs quorrel on `path` for a page; returns its standard output and error."""
    result = subprocess.run(
        [quorrel_binary(), os.fsencode(path), "/format:html", *options],
        capture_output=True, check=False)
    assert result.returncode == 0, result.stderr
    return result.stdout, result.stderr


def write_source(path, code, comments=0, empty=0):
    """Writes a source file of `code` code lines, `comments` comment lines and
    `empty` empty lines."""
    with open(path, "w", encoding="ascii") as f:
        f.write("int x;\n" * code + "// note\n" * comments + "\n" * empty)


def make_mixed_tree(root):
    """A tree of a few languages, depths and sizes, with directories of
    comments and a crowd of tiny ones that the treemap merges."""
    sizes = [900, 400, 250, 120, 60, 30]
    kinds = [(".c", 0), (".h", 1), (".cpp", 2), (".java", 3), (".js", 4), (".php", 5)]
    for top, (ext, k) in enumerate(kinds):
        for sub in range(4):
            d = os.path.join(root, f"part{top}", f"module_{sub}")
            os.makedirs(d)
            for n in range(3):
                write_source(os.path.join(d, f"file{n}{ext}"), sizes[(n + sub + k) % 6],
                             comments=sizes[(n + k) % 6] // (1 + 3 * (sub % 3)), empty=n * 5)
            deep = os.path.join(d, "deeper", "deepest")
            os.makedirs(deep)
            write_source(os.path.join(deep, f"x{ext}"), 200 + 50 * sub, comments=40)
    crowd = os.path.join(root, "crowd")
    for n in range(400):
        d = os.path.join(crowd, f"tiny{n:03}")
        os.makedirs(d)
        write_source(os.path.join(d, "t.c"), 1 + n % 3)
    write_source(os.path.join(root, "top.c"), 700, comments=100, empty=50)


def make_kernel_shaped_tree(root, directories=5000, fan_out=6, files_per_directory=12):
    """A tree of a Linux kernel's shape: 5,000 directories of 12 files each,
    paths about as long as the kernel's."""
    paths = [root]
    for i in range(1, directories):
        paths.append(os.path.join(paths[(i - 1) // fan_out], f"subsystem_{i}"))
    seed = 12345
    for i, d in enumerate(paths):
        os.makedirs(d, exist_ok=True)
        for f in range(files_per_directory):
            seed = (seed * 1103515245 + 12345) % 2**32
            lines = 1 + (seed >> 8) % (300 if f % 7 == 0 else 40)
            ext = ".h" if f % 3 == 0 else ".c"
            with open(os.path.join(d, f"driver_file_{f}{ext}"), "w", encoding="ascii") as out:
                out.write("x;\n" * (lines * 7 // 10) + "// c\n" * (lines // 5) + "\n")


@pytest.fixture(scope="session")
def mixed_page(tmp_path_factory):
    """The page of the mixed tree, as a file and as text, and the tree."""
    root = tmp_path_factory.mktemp("mixed")
    make_mixed_tree(str(root))
    out, err = run_html(str(root), "/s")
    assert err == b""
    page = root.parent / "mixed.html"
    page.write_bytes(out)
    return page, out.decode("utf-8"), root


@pytest.fixture(scope="session")
def kernel_page(tmp_path_factory):
    """The page of the kernel-shaped tree, as a file and as text, and the tree."""
    root = tmp_path_factory.mktemp("kernel")
    make_kernel_shaped_tree(str(root / "linux"))
    out, err = run_html(str(root / "linux"), "/s")
    assert err == b""
    page = root / "kernel.html"
    page.write_bytes(out)
    return page, out.decode("utf-8"), root / "linux"


def start_chromium(scripts=True):
    """Starts headless Chromium through chromedriver, or skips the test with
    the reason it cannot start."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service
    except ImportError as error:
        pytest.skip(f"Chromium cannot start: python3-selenium is missing ({error})")
    chromium = next((p for p in ("/usr/bin/chromium", "/usr/bin/chromium-browser")
                     if os.access(p, os.X_OK)), None)
    driver_binary = next((p for p in ("/usr/bin/chromedriver",) if os.access(p, os.X_OK)), None)
    if not chromium or not driver_binary:
        pytest.skip("Chromium cannot start: chromium or chromium-driver is not installed")
    options = Options()
    options.binary_location = chromium
    profile = tempfile.mkdtemp(prefix="quorrel-chromium-")
    # As root Chromium runs only without its sandbox; the pages are our own.
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", f"--user-data-dir={profile}",
                     "--force-device-scale-factor=1", "--hide-scrollbars",
                     "--font-render-hinting=none"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    if not scripts:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    try:
        driver = webdriver.Chrome(service=Service(driver_binary), options=options)
    except Exception as error:  # whatever keeps it from starting
        pytest.skip(f"Chromium cannot start: {str(error).splitlines()[0]}")
    # Nothing from the network: the page must not need it.
    driver.set_network_conditions(offline=True, latency=0, download_throughput=0,
                                  upload_throughput=0)
    return driver


@pytest.fixture(scope="session")
def browser():
    driver = start_chromium()
    yield driver
    driver.quit()


@pytest.fixture(scope="session")
def artifacts(tmp_path_factory):
    """Where the screenshots go: QUORREL_HTML_ARTIFACTS, or a temporary directory."""
    path = os.environ.get("QUORREL_HTML_ARTIFACTS")
    if path:
        os.makedirs(path, exist_ok=True)
        return path
    return str(tmp_path_factory.mktemp("screenshots"))
