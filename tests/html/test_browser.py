"""The HTML report in a real browser (headless Chromium, the network off):
no console errors, the treemap's rules on the rendered rectangles, labels
that fit and can be read, the tooltip on hover, a page without scripts, and
the page at a desktop's and a phone's width, with screenshots of both."""

import os
import re

import pytest

from conftest import start_chromium

# Rounding of the drawing's coordinates, in CSS pixels.
EPSILON = 0.05

# The drawing of the treemap that the screen's width shows.
VISIBLE_TREEMAP = """
const treemap = Array.from(document.querySelectorAll('svg.treemap'))
    .find(svg => svg.getBoundingClientRect().width > 0);
"""

# The rectangles of the treemap as the browser lays them out: each with its
# numbers, depth and the index of its parent.
COLLECT_TILES = VISIBLE_TREEMAP + """
const tiles = Array.from(treemap.querySelectorAll('rect[data-path]'));
const index = new Map(tiles.map((t, i) => [t, i]));
return tiles.map(t => {
  const r = t.getBoundingClientRect();
  const parentGroup = t.parentElement.parentElement;
  const parent = parentGroup.tagName === 'g' ? parentGroup.firstElementChild : null;
  let depth = 0;
  for (let g = t.parentElement.parentElement; g.tagName === 'g'; g = g.parentElement) depth++;
  return {path: t.getAttribute('data-path'), lines: Number(t.getAttribute('data-lines')),
          x: r.left, y: r.top, w: r.width, h: r.height, depth: depth,
          parent: parent && index.has(parent) ? index.get(parent) : -1,
          fill: getComputedStyle(t).fill};
});
"""

COLLECT_LABELS = VISIBLE_TREEMAP + """
return Array.from(treemap.querySelectorAll('.labels text')).map(t => {
  const r = t.getBoundingClientRect();
  const before = t.previousElementSibling;
  const pill = before && before.tagName === 'rect' ? before : null;
  let under = null;
  if (!pill) {
    const x = r.left + r.width / 2, y = r.top + r.height / 2;
    under = document.elementsFromPoint(x, y).find(e => e.matches('rect[data-path]'));
  }
  const ground = pill || under;
  return {text: t.textContent, x: r.left, y: r.top, w: r.width, h: r.height,
          colour: getComputedStyle(t).fill,
          ground: ground ? getComputedStyle(ground).fill : null,
          groundPath: under ? under.getAttribute('data-path') : null};
});
"""


def load(driver, page, width, height=800):
    driver.set_window_size(width, height)
    driver.get(page.as_uri())
    driver.execute_script("return document.readyState")


def drawing_box(driver):
    return driver.execute_script(
        VISIBLE_TREEMAP + "const r = treemap.getBoundingClientRect();"
        "return {x: r.left, y: r.top, w: r.width, h: r.height, variant: treemap.classList[1]};")


def overlap(a, b):
    """True when `a` and `b` share more than their edges."""
    return (min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"]) > EPSILON and
            min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"]) > EPSILON)


def inside(inner, outer):
    return (inner["x"] >= outer["x"] - EPSILON and inner["y"] >= outer["y"] - EPSILON and
            inner["x"] + inner["w"] <= outer["x"] + outer["w"] + EPSILON and
            inner["y"] + inner["h"] <= outer["y"] + outer["h"] + EPSILON)


def rgb(css):
    return tuple(int(v) for v in re.findall(r"\d+", css)[:3])


def contrast(a, b):
    def luminance(colour):
        linear = [c / 255 for c in colour]
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in linear]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def console_errors(driver):
    return [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]


@pytest.fixture(params=["mixed", "kernel"])
def page(request, mixed_page, kernel_page):
    return (mixed_page if request.param == "mixed" else kernel_page)[0]


def test_loads_offline_without_errors(browser, page):
    load(browser, page, 1280)
    assert console_errors(browser) == []
    # Nothing but the page itself was asked for.
    assert browser.execute_script("return performance.getEntriesByType('resource').length") == 0
    assert browser.execute_script("return document.documentElement.className") == "js"


@pytest.mark.parametrize("width", [1280, 375])
def test_treemap_rules_hold_on_the_rendered_rectangles(browser, page, width):
    load(browser, page, width)
    drawing = drawing_box(browser)
    assert drawing["variant"] == ("wide" if width > 640 else "narrow")
    tiles = browser.execute_script(COLLECT_TILES)
    assert tiles and len(tiles) <= 2500
    drawing_area = drawing["w"] * drawing["h"]
    total = tiles[0]["lines"]
    by_depth = {}
    for i, tile in enumerate(tiles):
        # The area is the tile's share of the lines, within 1% of the drawing.
        assert abs(tile["w"] * tile["h"] / drawing_area - tile["lines"] / total) <= 0.01, tile
        assert inside(tile, drawing), tile
        if tile["parent"] >= 0:
            parent = tiles[tile["parent"]]
            assert inside(tile, parent), (tile, parent)
            assert tile["path"].startswith(parent["path"]), (tile, parent)
        else:
            assert i == 0 or tile["depth"] == 0
        by_depth.setdefault(tile["depth"], []).append(tile)
    for level in by_depth.values():
        level.sort(key=lambda t: t["x"])
        for i, a in enumerate(level):
            for b in level[i + 1:]:
                if b["x"] >= a["x"] + a["w"] - EPSILON:
                    break
                assert not overlap(a, b), (a, b)


@pytest.mark.parametrize("colouring", ["by-language", "by-comments"])
@pytest.mark.parametrize("width", [1280, 375])
def test_labels_fit_and_can_be_read(browser, mixed_page, colouring, width):
    load(browser, mixed_page[0], width)
    browser.find_element("css selector", f"label[for={colouring}]").click()
    # The whole drawing on the screen, where the points of its labels are.
    browser.execute_script(VISIBLE_TREEMAP + "treemap.scrollIntoView()")
    tiles = browser.execute_script(COLLECT_TILES)
    labels = browser.execute_script(COLLECT_LABELS)
    assert len(labels) >= 10
    for i, label in enumerate(labels):
        # Inside a rectangle of the directory it names.
        homes = [t for t in tiles if os.path.basename(t["path"].rstrip(os.sep)) == label["text"]
                 and inside(label, t)]
        assert homes, label
        for other in labels[:i]:
            assert not overlap(label, other), (label, other)
        assert label["ground"], label
        assert contrast(rgb(label["colour"]), rgb(label["ground"])) >= 4.5, label
        # Large enough to read on a phone, too.
        assert label["h"] >= 9, label
    # The two colourings differ.
    fills = {t["fill"] for t in tiles}
    assert len(fills) >= 3


@pytest.mark.parametrize("width", [1280, 375])
def test_hover_or_tap_shows_the_title(browser, mixed_page, width):
    from selenium.webdriver.common.action_chains import ActionChains
    load(browser, mixed_page[0], width)
    tiles = browser.execute_script(COLLECT_TILES)
    parents = {t["parent"] for t in tiles}
    leaf = max((i for i in range(len(tiles)) if i not in parents),
               key=lambda i: tiles[i]["w"] * tiles[i]["h"])
    variant = drawing_box(browser)["variant"]
    element = browser.find_elements("css selector", f"svg.treemap.{variant} rect[data-path]")[leaf]
    title = browser.execute_script("return arguments[0].querySelector('title').textContent",
                                   element)
    assert title.startswith(tiles[leaf]["path"] + "\n")
    assert not browser.find_element("id", "tip").is_displayed()
    # A phone has no pointer to hover with: a tap shows the same.
    if width > 640:
        ActionChains(browser).move_to_element(element).perform()
    else:
        element.click()
    tip = browser.find_element("id", "tip")
    assert tip.is_displayed()
    assert browser.execute_script("return arguments[0].textContent", tip) == title
    ActionChains(browser).move_to_element(browser.find_element("tag name", "h1")).perform()
    assert not tip.is_displayed()


def test_tables_sort_by_a_column(browser, mixed_page):
    load(browser, mixed_page[0], 1280)
    header = browser.find_element("css selector", "#files th:nth-child(3)")
    cells = "return Array.from(document.querySelectorAll('#files tbody td:nth-child(3)'))" \
            ".map(c => Number(c.getAttribute('data-v')))"
    header.click()
    down = browser.execute_script(cells)
    assert down == sorted(down, reverse=True)
    header.click()
    up = browser.execute_script(cells)
    assert up == sorted(up)


def test_page_reads_without_scripts(mixed_page):
    driver = start_chromium(scripts=False)
    try:
        load(driver, mixed_page[0], 1280)
        assert console_errors(driver) == []
        assert driver.find_element("tag name", "html").get_attribute("class") in ("", None)
        tiles = driver.find_elements("css selector", "svg.treemap.wide rect[data-path]")
        assert len(tiles) > 20
        assert tiles[0].size["width"] > 1000
        assert "lines:" in tiles[0].find_element("tag name", "title").get_attribute("textContent")
        for section in ("summary", "languages", "directories", "files"):
            assert driver.find_element("id", section).is_displayed()
        # The switch of colourings is the style sheet's, not a script's.
        before = tiles[0].value_of_css_property("fill")
        driver.find_element("css selector", "label[for=by-comments]").click()
        assert tiles[0].value_of_css_property("fill") != before
    finally:
        driver.quit()


@pytest.mark.parametrize("width", [1280, 375])
def test_page_fits_the_screen(browser, page, artifacts, width):
    load(browser, page, width)
    assert browser.execute_script("return innerWidth") == width
    # Nothing wider than the screen: tables scroll inside their boxes.
    assert browser.execute_script("return document.documentElement.scrollWidth") <= width
    drawing = drawing_box(browser)
    assert drawing["x"] >= 0 and drawing["x"] + drawing["w"] <= width
    assert drawing["w"] >= width * 0.85
    font = browser.execute_script("return parseFloat(getComputedStyle(document.body).fontSize)")
    assert font >= 14
    name = f"{page.stem}-{width}.png"
    browser.set_window_size(width, 800)
    assert browser.save_screenshot(os.path.join(artifacts, name))
    with open(os.path.join(artifacts, name), "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
