"""What quorrel-fleet reads: its command line, the list and quorrel's
documents. Only the test of standard input starts a cluster."""

import json
import re
import socket

import pytest

from conftest import run_fleet, write_list
from quorrel_fleet.document import DocumentError, read_document
from quorrel_fleet.listing import ListError, parse_list


@pytest.fixture
def listing(tmp_path):
    return write_list(tmp_path / "list", "repo\n")


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


USAGE_ERRORS = {
    "no list": ([], None),
    "two lists": (["{list}", "{list}"], None),
    "unreadable list": (["{tmp}/no-such-list"], "no-such-list"),
    "three fields": (["{tmp}/bad"], "bad:2: more than PATH and REVISION", "repo\na b c\n"),
    "unclosed quote": (["{tmp}/bad"], "bad:1: No closing quotation", '"repo HEAD\n'),
    "revision like an option": (["{tmp}/bad"], "bad:1: not a revision", "repo --all\n"),
    "not utf-8": (["{tmp}/bad"], "not UTF-8", b"r\xe9po\n"),
    "unknown option": (["{list}", "--bogus"], "--bogus"),
    "abbreviated option": (["{list}", "--work", "2"], "--work"),
    "no workers": (["{list}", "--workers", "0"], "at least 1"),
    "workers not a number": (["{list}", "--workers", "two"], "two"),
    "unknown format": (["{list}", "--format", "xml"], "xml"),
    "bad scheduler": (["{list}", "--scheduler", "tcp://nowhere"], "tcp://HOST:PORT"),
    "workers of a scheduler": (["{list}", "--scheduler", "127.0.0.1:8786", "--workers", "2"],
                               "--workers"),
    "fleet's format": (["{list}", "--", "/format:csv"], "/format"),
    "fleet's format, short": (["{list}", "--", "-F:c"], "/format"),
    "fleet's git": (["{list}", "--", "--git=HEAD"], "/git"),
    "fleet's history": (["{list}", "--", "/hist"], "/history"),
    "a path for quorrel": (["{list}", "--", "--", "elsewhere"], "--"),
    "no quorrel there": (["{list}", "--quorrel", "{tmp}/no-quorrel"], "no-quorrel"),
}


@pytest.mark.parametrize("case", USAGE_ERRORS.values(), ids=USAGE_ERRORS.keys())
def test_usage_errors_end_with_255_and_one_line(tmp_path, listing, case):
    args, words, *content = case
    if content:
        bad = tmp_path / "bad"
        (bad.write_bytes if isinstance(content[0], bytes) else bad.write_text)(content[0])
    args = [a.format(list=listing, tmp=tmp_path) for a in args]
    completed = run_fleet(*args, timeout=60)
    assert completed.returncode == 255
    assert completed.stdout == ""
    assert completed.stderr.startswith("quorrel-fleet: ")
    assert completed.stderr.count("\n") == 1, completed.stderr
    if words:
        assert words in completed.stderr


def test_a_scheduler_that_does_not_answer_is_a_usage_error(listing, quorrel):
    completed = run_fleet(listing, "--scheduler", f"tcp://127.0.0.1:{_free_port()}",
                          "--quorrel", quorrel, timeout=120)
    assert completed.returncode == 255
    assert completed.stdout == ""
    assert completed.stderr.startswith("quorrel-fleet: cannot reach the scheduler")
    assert completed.stderr.count("\n") == 1, completed.stderr


def test_an_empty_list_counts_nothing_and_starts_nothing(tmp_path):
    listing = write_list(tmp_path / "list", "# nothing yet\n\n")
    # Nor does it look for quorrel: there is nothing to run it on.
    completed = run_fleet(listing, "--quorrel", tmp_path / "no-quorrel", timeout=60)
    assert completed.returncode == 0, completed.stderr
    assert json.loads(completed.stdout) == {
        "version": None, "repositories": [], "languages": {},
        "summary": {"repositories": 0, "failed": 0, "files": 0, "bytes": 0, "characters": 0,
                    "lines": 0, "code": 0, "directives": 0, "comments": 0,
                    "emptyComments": 0, "empty": 0}}


def test_list_lines():
    text = ('a\n'
            '  b  v2   # a comment\n'
            '# all of it a comment\n'
            '\n'
            'repo#2\n'
            '"with space" HEAD~1\n'
            "with\\ escape '#quoted'\n"
            '../up\n'
            '/abs/path main\n')
    assert [(e.index, e.line, e.path, e.revision, e.explicit)
            for e in parse_list(text, "/base/dir")] == [
        (0, 1, "/base/dir/a", "HEAD", False),
        (1, 2, "/base/dir/b", "v2", True),
        (2, 5, "/base/dir/repo#2", "HEAD", False),
        (3, 6, "/base/dir/with space", "HEAD~1", True),
        (4, 7, "/base/dir/with escape", "HEAD", False),
        (5, 8, "/base/up", "HEAD", False),
        (6, 9, "/abs/path", "main", True)]
    with pytest.raises(ListError, match=r"^L:1: an empty path"):
        parse_list('"" HEAD\n', "/", "L")


def test_the_list_may_come_from_standard_input(tmp_path):
    # Relative paths of standard input are the working directory's; the
    # repositories' failures show where they were looked for.
    completed = run_fleet("-", "--workers", 1, "--quorrel", "/bin/false", "--timings",
                          cwd=tmp_path, stdin="here v1\n")
    assert completed.returncode == 1, completed.stderr
    assert re.fullmatch(r"quorrel-fleet: [0-9.]+ s to start the cluster, [0-9.]+ s to count 1 "
                        r"repository \([0-9.]+ ms each\), [0-9.]+ s to close\n",
                        completed.stderr)
    entry = json.loads(completed.stdout)["repositories"][0]
    assert entry["path"] == str(tmp_path / "here") and entry["revision"] == "v1"
    assert entry["error"] == "quorrel exited with status 1"


# Documents as quorrel could lay them out, each with what is kept of it.
STATS = {"bytes": 9, "characters": 9, "lines": 3, "code": 1, "directives": 0, "comments": 1,
         "emptyComments": 0, "empty": 1}
FILE = {"name": "a.c", "path": "r/a.c", "language": "C", **STATS}
DIRECTORY = {"path": "r", "files": [FILE, FILE], "errors": ["x"], "count": 2, "totals": STATS}
DOCUMENTS = {
    "compact": {"version": "1", "path": "r", "directories": [DIRECTORY, DIRECTORY],
                "languages": {"C": {"files": 1, **STATS}}, "summary": {"files": 1, **STATS}},
    "no directories": {"version": "1", "directories": [], "summary": {"files": 0}},
    "git and odd keys first": {"git": {"revision": "v1", "commit": "ab"}, "x": [1, {"y": None}],
                               "directories": [DIRECTORY], "path": "r\u00e9 \"q\" ,"},
    "commits": {"commits": [{"commit": "ab", "directories": [DIRECTORY], "summary": STATS},
                            {"commit": "cd", "directories": [], "files": [FILE]}],
                "summary": STATS},
    "empty": {},
}


@pytest.mark.parametrize("indent", [None, 2, "\t"], ids=["one line", "indented", "tabs"])
@pytest.mark.parametrize("name", DOCUMENTS)
def test_documents_keep_all_but_the_per_file_data(name, indent):
    document = DOCUMENTS[name]
    text = json.dumps(document, indent=indent, ensure_ascii=indent is None) + "\n"
    kept = {key: value for key, value in document.items() if key != "directories"}
    if "commits" in kept:
        kept["commits"] = [{k: v for k, v in c.items() if k not in ("directories", "files")}
                           for c in kept["commits"]]
    assert read_document(text) == kept


@pytest.mark.parametrize("text", [
    "", "[]", '"text"', '{"summary": {"files": 1}', '{"summary": 1,}', '{"a" 1}',
    '{"directories": [{"path": "r",]}', '{"directories": [1 2]}', '{1: 2}',
    '{"summary": {}} {"summary": {}}', '{"directories": [}', '{"summary": tru}'])
def test_broken_documents_are_refused(text):
    with pytest.raises(DocumentError):
        read_document(text)


def test_a_busy_dashboard_port_changes_nothing(tmp_path):
    # Dask's default HTTP port may be another cluster's: the local cluster
    # takes a free one and says nothing of it.
    busy = socket.socket()
    busy.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        busy.bind(("127.0.0.1", 8787))
    except OSError:
        pass  # taken already, which is the case under test
    else:
        busy.listen()
    try:
        completed = run_fleet("-", "--workers", 1, "--quorrel", "/bin/false",
                              cwd=tmp_path, stdin="here\n")
    finally:
        busy.close()
    assert completed.returncode == 1
    assert completed.stderr == "", completed.stderr
