"""What quorrel-fleet counts: the same as a plain loop of quorrel runs, the
failures beside the counts, the CSV form and the histories."""

import csv
import io
import json
import shutil

import pytest

from conftest import (STATS, add_counts, git, make_repository, plain_count, read_markers,
                      run_fleet, source_files, write_list)


@pytest.fixture(scope="module")
def fleet(tmp_path_factory):
    """Four repositories, one of them bare and one under a name with a space,
    and a list naming them by paths relative to the list's directory."""
    root = tmp_path_factory.mktemp("fleet")
    first = source_files(1, 3)
    second = {**source_files(2, 4), "src/unit0.c": None, "README": "not counted\n"}
    make_repository(root / "alpha", first, second)
    make_repository(root / "beta", source_files(3, 2), source_files(4, 5),
                    bare_copy=root / "mirrors" / "beta.git")
    make_repository(root / "sub dir" / "gamma", source_files(5, 1))
    listing = write_list(root / "repos.list", f"""\
        # the fleet
        alpha
        alpha v1      # the first release

        mirrors/beta.git v1
        "sub dir/gamma" main
        {root / "beta"}
    """)
    expected = [(root / "alpha", "HEAD"), (root / "alpha", "v1"),
                (root / "mirrors" / "beta.git", "v1"), (root / "sub dir" / "gamma", "main"),
                (root / "beta", "HEAD")]
    return root, listing, expected


def expected_document(quorrel, repositories, options=()):
    entries, languages, summary = [], {}, {}
    version = None
    for path, revision in repositories:
        commit, counts, by_language, version = plain_count(quorrel, path, revision, options)
        entries.append({"path": str(path), "revision": revision, "commit": commit,
                        "summary": counts, "languages": by_language})
        add_counts(summary, counts)
        for name, stats in by_language.items():
            add_counts(languages.setdefault(name, {}), stats)
    return {"version": version, "repositories": entries,
            "languages": dict(sorted(languages.items())),
            "summary": {"repositories": len(entries), "failed": 0, **summary}}


@pytest.mark.parametrize("options", [[], ["/noheader"]], ids=["plain", "noheader"])
def test_counts_are_those_of_a_loop_of_quorrel_runs(quorrel, fleet, tmp_path, options):
    root, listing, repositories = fleet
    # Run from elsewhere: the list's relative paths are the list's own.
    completed = run_fleet(listing, "--workers", 3, "--quorrel", quorrel,
                          *(["--", *options] if options else []), cwd=tmp_path)
    assert completed.returncode == 0, completed.stderr
    document = json.loads(completed.stdout)
    assert document == expected_document(quorrel, repositories, options)
    assert document["summary"]["files"] > 0
    # The two revisions of alpha differ, so each line was counted as written.
    assert document["repositories"][0]["summary"] != document["repositories"][1]["summary"]


def test_failures_are_recorded_and_the_rest_counted(quorrel, fake_quorrel, tmp_path):
    good = make_repository(tmp_path / "good", source_files(6, 2))
    corrupt = make_repository(tmp_path / "corrupt", source_files(7, 2))
    shutil.rmtree(corrupt / ".git" / "objects")
    (corrupt / ".git" / "objects" / "pack").mkdir(parents=True)
    (tmp_path / "plain").mkdir()
    for name in ("garbage", "crash"):
        make_repository(tmp_path / name, source_files(8, 1))
    listing = write_list(tmp_path / "list", """\
        good
        missing
        plain
        good no-such-revision
        corrupt
        garbage
        crash
        good v1
    """)
    script, _ = fake_quorrel()
    completed = run_fleet(listing, "--workers", 2, "--quorrel", script)
    assert completed.returncode == 1, completed.stderr
    document = json.loads(completed.stdout)
    errors = [entry.get("error") for entry in document["repositories"]]
    assert errors[0] is None and errors[-1] is None
    # The corrupt repository fails in quorrel whichever way that goes (its
    # status and last line of standard error are passed on).
    for error, words in zip(errors[1:-1], ["does not exist", "not in a git repository",
                                           "unknown revision", "quorrel exited with status",
                                           "no valid JSON document", "killed by SIGKILL"]):
        assert words in error
    assert [entry["path"] for entry in document["repositories"]] == [
        str(tmp_path / name) for name in
        ("good", "missing", "plain", "good", "corrupt", "garbage", "crash", "good")]
    _, summary, languages, _ = plain_count(quorrel, good)
    assert document["summary"] == {"repositories": 8, "failed": 6,
                                   **{k: 2 * summary[k] for k in STATS}}
    assert document["languages"] == {name: {k: 2 * v for k, v in stats.items()}
                                     for name, stats in sorted(languages.items())}


def test_the_commit_is_the_documents_when_it_names_one(quorrel, fake_quorrel, tmp_path):
    make_repository(tmp_path / "withgit", source_files(16, 2))
    script, _ = fake_quorrel()
    completed = run_fleet(write_list(tmp_path / "list", "withgit\n"), "--workers", 1,
                          "--quorrel", script)
    assert completed.returncode == 0, completed.stderr
    (entry,) = json.loads(completed.stdout)["repositories"]
    _, summary, languages, _ = plain_count(quorrel, tmp_path / "withgit")
    assert entry == {"path": str(tmp_path / "withgit"), "revision": "HEAD",
                     "commit": "c0ffee" * 6 + "beef", "summary": summary, "languages": languages}


def test_csv_has_a_row_per_repository_and_language(quorrel, tmp_path):
    make_repository(tmp_path / 'we,ird "name"', source_files(9, 2))
    make_repository(tmp_path / "empty", {"README": "no source here\n"})
    listing = write_list(tmp_path / "list", """\
        'we,ird "name"'
        empty
        missing v2
    """)
    completed = run_fleet(listing, "--workers", 2, "--format", "csv", "--quorrel", quorrel)
    assert completed.returncode == 1, completed.stderr
    text = completed.stdout
    lines = text.split("\r\n")
    assert lines[0] == ("path,revision,commit,language,files,bytes,characters,lines,code,"
                        "directives,comments,emptyComments,empty")
    assert lines[-1] == "" and "\n" not in text.replace("\r\n", "")
    weird = str(tmp_path / 'we,ird "name"').replace('"', '""')
    assert lines[1].startswith(f'"{weird}",HEAD,')

    rows = list(csv.reader(io.StringIO(text, newline="")))[1:]
    commit, _, languages, _ = plain_count(quorrel, tmp_path / 'we,ird "name"')
    counted = [row for row in rows if row[0].endswith('"name"')]
    assert {row[3]: [int(x) for x in row[4:]] for row in counted} == {
        name: [stats[k] for k in STATS] for name, stats in languages.items()}
    assert {row[2] for row in counted} == {commit}
    # A tree without a source file still has its row, and a failure has one
    # with the message where the commit goes.
    empty_commit = git("-C", str(tmp_path / "empty"), "rev-parse", "HEAD")
    assert [row for row in rows if row[0].endswith("empty")] == [
        [str(tmp_path / "empty"), "HEAD", empty_commit, ""] + ["0"] * 9]
    failed = rows[-1]
    assert failed[:2] == [str(tmp_path / "missing"), "v2"]
    assert "does not exist" in failed[2] and failed[3] == "error" and failed[4:] == [""] * 9
    assert len(rows) == len(counted) + 2


def test_history_keeps_each_commits_totals(quorrel, fake_quorrel, tmp_path):
    make_repository(tmp_path / "one", source_files(10, 1), source_files(11, 2),
                    source_files(12, 3))
    make_repository(tmp_path / "two", source_files(13, 2), source_files(14, 1))
    listing = write_list(tmp_path / "list", "one\ntwo v1\n")
    script, markers = fake_quorrel(history=True)

    def per_commit(path, commits):
        result = []
        for commit in commits:
            _, summary, languages, _ = plain_count(quorrel, path, commit)
            result.append({"commit": commit, "summary": summary, "languages": languages})
        return result

    one = git("rev-list", "HEAD", cwd=tmp_path / "one").split()
    two = git("rev-list", "v1", cwd=tmp_path / "two").split()
    completed = run_fleet(listing, "--history", "--workers", 2, "--quorrel", script)
    assert completed.returncode == 0, completed.stderr
    document = json.loads(completed.stdout)
    # Without a range, a line's revision is what its history counts from;
    # the per-file data is dropped, the commits' totals kept.
    assert document == {
        "version": "9.9",
        "repositories": [
            {"path": str(tmp_path / "one"), "range": None,
             "commits": per_commit(tmp_path / "one", one)},
            {"path": str(tmp_path / "two"), "range": "v1",
             "commits": per_commit(tmp_path / "two", two)}],
        "summary": {"repositories": 2, "failed": 0, "commits": 4}}
    assert sorted(note["argv"][1] for note in read_markers(markers)) == [
        "/history", "/history:v1"]

    completed = run_fleet(listing, "--history=v1..v3", "--format", "csv", "--quorrel", script)
    assert completed.returncode == 1
    rows = list(csv.reader(io.StringIO(completed.stdout, newline="")))[1:]
    expected = [[str(tmp_path / "one"), "v1..v3", entry["commit"], name]
                + [str(stats[k]) for k in STATS]
                for entry in per_commit(tmp_path / "one",
                                        git("rev-list", "v1..v3", cwd=tmp_path / "one").split())
                for name, stats in entry["languages"].items()]
    assert rows[:-1] == expected
    # two has no v3.
    assert rows[-1][:2] == [str(tmp_path / "two"), "v1..v3"] and rows[-1][3] == "error"


def test_history_with_the_real_quorrel_equals_a_count_of_each_commit(quorrel, tmp_path):
    make_repository(tmp_path / "one", source_files(15, 1), source_files(16, 2),
                    source_files(17, 1))
    listing = write_list(tmp_path / "list", "one\n")
    completed = run_fleet(listing, "--history", "--workers", 1, "--quorrel", quorrel)
    assert completed.returncode == 0, completed.stderr
    document = json.loads(completed.stdout)
    assert document["summary"]["failed"] == 0
    # quorrel's /history writes the commits oldest first, each as its own
    # /git:COMMIT count would total it.
    oldest_first = git("rev-list", "--reverse", "HEAD", cwd=tmp_path / "one").split()
    commits = document["repositories"][0]["commits"]
    assert [entry["commit"] for entry in commits] == oldest_first
    for entry in commits:
        _, summary, languages, _ = plain_count(quorrel, tmp_path / "one", entry["commit"])
        assert (entry["summary"], entry["languages"]) == (summary, languages)

