"""The HTML report as a document: valid HTML5, nothing from the network,
every rectangle with its path, numbers and title, odd names harmless, and a
small page for a kernel-sized tree."""

import os
import re

import html5lib
import pytest

from conftest import run_html, write_source

SVG = "{http://www.w3.org/2000/svg}"


def parse_strictly(text):
    """Parses `text` as HTML5; fails on the first parse error."""
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    return parser.parse(text)


def tiles_of(tree, variant="wide"):
    """The rectangles of the drawing for wide or for narrow screens."""
    drawings = [e for e in tree.iter(SVG + "svg")
                if e.attrib.get("class", "").split() == ["treemap", variant]]
    assert len(drawings) == 1, variant
    return [e for e in drawings[0].iter(SVG + "rect") if "data-path" in e.attrib]


def expect_self_contained(text, tree):
    for element in tree.iter():
        if not isinstance(element.tag, str):
            continue
        for name, value in element.attrib.items():
            local = name.split("}")[-1]
            assert local != "src", f"<{element.tag}> has a src"
            if local == "href":
                assert value.startswith("#"), f"<{element.tag}> links to {value}"
            assert "url(" not in value, f"{name}={value}"
    assert "url(" not in text
    assert "@import" not in text
    assert not re.search(r"\b(?:https?|ftp):|//[a-z0-9.-]+\.[a-z]{2,}/", text, re.I)


def test_page_is_valid_and_self_contained(mixed_page):
    _, text, _ = mixed_page
    tree = parse_strictly(text)
    expect_self_contained(text, tree)
    assert tree.find(".//head/meta[@charset='utf-8']") is not None
    for section in ("summary", "languages", "treemap", "directories", "files"):
        assert tree.find(f".//section[@id='{section}']") is not None, section


def test_every_rectangle_has_its_path_numbers_and_title(mixed_page):
    _, text, _ = mixed_page
    tree = parse_strictly(text)
    tiles = tiles_of(tree)
    assert 20 < len(tiles) < 3000
    for tile in tiles + tiles_of(tree, "narrow"):
        lines = int(tile.attrib["data-lines"])
        code = int(tile.attrib["data-code"])
        assert 0 <= code <= lines
        title = tile.find(SVG + "title")
        assert title is not None, tile.attrib["data-path"]
        first, numbers = title.text.split("\n")[:2]
        assert first == tile.attrib["data-path"]
        assert numbers.startswith(f"{lines:,} lines: {code:,} code")
    # The crowd of one-line directories is merged, and the page says so.
    paths = {tile.attrib["data-path"] for tile in tiles}
    merged = [p for p in paths if "tiny" in p]
    assert len(merged) < 400
    assert re.search(r"[0-9,]+ smaller directories are merged into the rectangles of their parents",
                     text)


def test_numbers_match_the_json_document(mixed_page, tmp_path):
    import json
    import subprocess
    from conftest import quorrel_binary
    _, text, root = mixed_page
    tree = parse_strictly(text)
    document = json.loads(subprocess.run([quorrel_binary(), str(root), "/s", "/format:json"],
                                         capture_output=True, check=True).stdout)
    summary = document["summary"]
    for variant in ("wide", "narrow"):
        root_tile = tiles_of(tree, variant)[0]
        assert int(root_tile.attrib["data-lines"]) == summary["lines"]
        assert int(root_tile.attrib["data-code"]) == summary["code"]
    total = tree.find(".//section[@id='summary']//tfoot//td")
    assert int(total.attrib["data-v"]) == summary["lines"]
    # Each drawn directory holds the lines of its own files and those below.
    own = {d["path"]: d["totals"]["lines"] for d in document["directories"]}
    for tile in tiles_of(tree):
        path = tile.attrib["data-path"]
        below = sum(n for p, n in own.items() if p == path or p.startswith(path + os.sep))
        assert int(tile.attrib["data-lines"]) == below, path


NAMES = [
    "<script>alert(1)<\\script>",
    "a&b \"quoted\" 'single'",
    "ctl\x01\x1f\x7f",
    "bad\xff\xfeutf8",
    "caf\u00e9 \u20ac \U0001f600",
    "x" * 200,
]


@pytest.mark.parametrize("name", NAMES, ids=range(len(NAMES)))
def test_odd_names_keep_the_page_valid(tmp_path, name):
    raw = name.encode("utf-8", "surrogateescape") if "\xff" not in name else \
        name.encode("latin-1")
    root = os.path.join(os.fsencode(str(tmp_path)), raw)
    os.makedirs(root)
    write_source(os.path.join(root, raw + b".c"), 40, comments=5)
    out, _ = run_html(os.fsencode(str(tmp_path)), "/s")
    text = out.decode("utf-8")  # the page is UTF-8 whatever the names are
    tree = parse_strictly(text)
    expect_self_contained(text, tree)
    assert "<script>alert" not in text
    shown = raw.decode("utf-8", "replace")
    shown = re.sub("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f]", "\ufffd", shown)
    paths = [t.attrib["data-path"] for t in tiles_of(tree)]
    assert paths[-1].endswith(os.sep + shown), paths


def test_missing_path_is_a_usage_error(tmp_path):
    import subprocess
    from conftest import quorrel_binary
    missing = str(tmp_path / "missing")
    result = subprocess.run([quorrel_binary(), missing, "/format:html"], capture_output=True)
    assert result.returncode == 255
    assert result.stdout == b""
    assert result.stderr.decode() == f'quorrel: "{missing}" does not exist\n'


def test_kernel_sized_page_is_small_and_valid(kernel_page):
    page, text, _ = kernel_page
    assert page.stat().st_size <= 2 * 1024 * 1024
    tree = parse_strictly(text)
    expect_self_contained(text, tree)
    tiles = tiles_of(tree)
    assert 1000 < len(tiles) <= 2500
    assert int(tiles[0].attrib["data-lines"]) > 0
    assert 100 < len(tiles_of(tree, "narrow")) <= 600
