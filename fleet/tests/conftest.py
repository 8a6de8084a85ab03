"""Shared pieces of the quorrel-fleet tests: generated git repositories, the
built quorrel (from QUORREL_BINARY, which CTest sets), a quorrel stand-in
that can be slow or misbehave, and runs of the command.

Everything is made in pytest's temporary directories; nothing is written to
the source tree.
"""

import json
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

FLEET = pathlib.Path(__file__).resolve().parents[1]
SCRIPT = FLEET / "quorrel-fleet"
sys.path.insert(0, str(FLEET))
sys.dont_write_bytecode = True

STATS = ("files", "bytes", "characters", "lines", "code", "directives", "comments",
         "emptyComments", "empty")

# git that reads no configuration of this machine's user.
GIT_ENV = {
    "GIT_CONFIG_NOSYSTEM": "1", "GIT_CONFIG_GLOBAL": os.devnull,
    "GIT_AUTHOR_NAME": "Fleet Test", "GIT_AUTHOR_EMAIL": "fleet@example.org",
    "GIT_COMMITTER_NAME": "Fleet Test", "GIT_COMMITTER_EMAIL": "fleet@example.org",
    "GIT_AUTHOR_DATE": "2026-01-01T00:00:00Z", "GIT_COMMITTER_DATE": "2026-01-01T00:00:00Z",
}


def git(*args, cwd=None):
    completed = subprocess.run(["git", *args], cwd=cwd, env={**os.environ, **GIT_ENV},
                               capture_output=True, text=True, timeout=60, check=True)
    return completed.stdout.strip()


def source_files(seed, count):
    """A few C, header, Java and JavaScript files, different for each seed."""
    files = {}
    for i in range(count):
        n = seed * 7 + i
        files[f"src/unit{i}.c"] = (f'#include "unit{i}.h"\n/* unit {n}\n * of the tree\n */\n'
                                   + "".join(f"int f{k}(void) {{ return {k}; }}\n"
                                             for k in range(n % 5 + 1)) + "\n//\n")
        files[f"src/unit{i}.h"] = f"#pragma once\nint f0(void); // {n}\n"
        files[f"java/Unit{i}.java"] = (f"/** Unit {n}. */\nclass Unit{i} {{\n"
                                       + "  int x;\n" * (n % 4) + "}\n")
        files[f"web/unit{i}.js"] = f"// {n}\n\nfunction f() {{\n  return {n}; /* */\n}}\n"
    return files


def make_repository(path, *commits, bare_copy=None):
    """A git work tree at `path` with one commit for each dict of files
    (name: text, None to remove); the commits are tagged v1, v2, ... Returns
    the path."""
    path = pathlib.Path(path)
    path.mkdir(parents=True)
    git("init", "-q", "-b", "main", str(path))
    for number, files in enumerate(commits, 1):
        for name, text in files.items():
            target = path / name
            if text is None:
                target.unlink()
                continue
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
        git("add", "-A", cwd=path)
        git("commit", "-q", "--allow-empty", "-m", f"commit {number}", cwd=path)
        git("tag", f"v{number}", cwd=path)
    if bare_copy:
        git("clone", "-q", "--bare", str(path), str(bare_copy))
    return path


@pytest.fixture(scope="session")
def quorrel():
    path = os.environ.get("QUORREL_BINARY")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("no built quorrel: QUORREL_BINARY (set by CTest) names none")
    return path


def plain_count(quorrel, path, revision="HEAD", options=()):
    """What one run of quorrel says of a repository: (commit, summary,
    languages, version)."""
    completed = subprocess.run([quorrel, str(path), "/s", f"/git:{revision}", "/format:json",
                                *options], capture_output=True, timeout=60, check=True)
    document = json.loads(completed.stdout)
    commit = git("-C", str(path), "rev-parse", f"{revision}^{{commit}}")
    return commit, document["summary"], document["languages"], document["version"]


def add_counts(total, counts):
    for key, value in counts.items():
        total[key] = total.get(key, 0) + value


def fleet_env(**extra):
    env = {**os.environ, "PYTHONDONTWRITEBYTECODE": "1", **extra}
    env.pop("QUORREL", None)
    return env


def run_fleet(*args, cwd=None, timeout=180, env=None, stdin=None):
    """A run of the command; its output decoded as it is, line ends and all."""
    completed = subprocess.run([sys.executable, str(SCRIPT), *map(str, args)], cwd=cwd,
                               env=env or fleet_env(), capture_output=True, timeout=timeout,
                               input=None if stdin is None else stdin.encode())
    completed.stdout = completed.stdout.decode()
    completed.stderr = completed.stderr.decode()
    return completed


def start_fleet(*args, cwd=None, env=None):
    return subprocess.Popen([sys.executable, str(SCRIPT), *map(str, args)], cwd=cwd,
                            env=env or fleet_env(), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


FAKE = '''\
#!{python}
"""quorrel, slowed down or misbehaving by the name of the path counted."""
import json, os, subprocess, sys, time
real, markers, delay, history = {real!r}, {markers!r}, {delay!r}, {history!r}
path = sys.argv[-1]
name = os.path.basename(path)
if markers:
    with open(os.path.join(markers, str(os.getpid())), "w") as note:
        json.dump({{"pid": os.getpid(), "ppid": os.getppid(), "argv": sys.argv[1:]}}, note)
time.sleep(delay)
if name.startswith("garbage"):
    print('{{"version": "1", "summary": {{"files": ')
    sys.exit(0)
if name.startswith("crash"):
    os.kill(os.getpid(), 9)
if name.startswith("withgit"):
    # A document that names its commit, as quorrel's git object does.
    document = json.loads(subprocess.run([real] + sys.argv[1:], capture_output=True,
                                         check=True).stdout)
    document["git"] = {{"revision": "HEAD", "commit": "c0ffee" * 6 + "beef"}}
    json.dump(document, sys.stdout)
    sys.exit(0)
mode = next((a for a in sys.argv if a.startswith("/history")), None)
if history and mode:
    # A history as a quorrel that knows /history could print it: each commit
    # with its files, totals and languages.
    wanted = mode.partition(":")[2] or "HEAD"
    commits = subprocess.run(["git", "-C", path, "rev-list", wanted], capture_output=True,
                             text=True, check=True).stdout.split()
    entries = []
    for commit in commits:
        out = subprocess.run([real, path, "/s", "/git:" + commit, "/format:json"],
                             capture_output=True, check=True).stdout
        document = json.loads(out)
        entries.append({{"commit": commit, "directories": document["directories"],
                        "summary": document["summary"], "languages": document["languages"]}})
    json.dump({{"version": "9.9", "path": path, "commits": entries}}, sys.stdout)
    sys.exit(0)
os.execv(real, [real] + sys.argv[1:])
'''


@pytest.fixture
def fake_quorrel(tmp_path, quorrel):
    """Makes a quorrel stand-in; returns (path, markers directory). Each run
    notes its pid, its parent's (the worker's) and its arguments in a file of
    the markers directory, sleeps `delay` seconds, then fails for a path
    named garbage* (bad JSON) or crash* (killed by a signal), adds a git
    object naming a made-up commit for withgit*, prints a history for
    /history when `history` is set, and otherwise runs the real quorrel in
    its place."""
    made = []

    def make(delay=0.0, history=False):
        index = len(made)
        markers = tmp_path / f"markers{index}"
        markers.mkdir()
        script = tmp_path / f"fake-quorrel{index}"
        script.write_text(FAKE.format(python=sys.executable, real=quorrel, markers=str(markers),
                                      delay=delay, history=history))
        script.chmod(0o755)
        made.append(script)
        return script, markers

    return make


def read_markers(markers):
    notes = []
    for note in pathlib.Path(markers).iterdir():
        try:
            notes.append(json.loads(note.read_text()))
        except ValueError:  # still being written
            pass
    return notes


def write_list(path, text):
    path = pathlib.Path(path)
    path.write_text(textwrap.dedent(text))
    return path
