"""The task that counts one repository on a worker.

It runs quorrel, reads the document on the worker and returns only the
repository's totals (its summary and languages, or for a history the list of
its commits with theirs), so what travels back to the client, and what the
client keeps, is small whatever the size of the repository. It never raises
for a repository that cannot be counted: the reason comes back in the record
as "error", and the run goes on.

This module uses the standard library alone, and the client ships it to the
workers with each task, so a worker needs Python and Dask but not this
package.
"""

import shutil
import signal
import subprocess

from .document import DocumentError, read_document

# The longest message kept from quorrel's standard error.
MESSAGE_LIMIT = 1000


def quorrel_argv(quorrel, path, revision, history, options):
    """The command line of one count. The path goes last, after `--`, so that
    no path is ever taken for an option (quorrel reads `/s` as one)."""
    if history is None:
        mode = f"/git:{revision}"
    elif history == "":
        mode = "/history"
    else:
        mode = f"/history:{history}"
    return [quorrel, "/s", mode, "/format:json", *options, "--", path]


def _with_parent_death_signal(argv):
    """Runs argv under setpriv, which has the kernel kill quorrel when the
    worker thread that started it dies: a worker killed, or closed while it
    counts, leaves no quorrel behind. Without setpriv argv runs as it is."""
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return argv
    return [setpriv, "--pdeathsig", "KILL", "--", *argv]


def _failure(completed):
    status = completed.returncode
    if status < 0:
        try:
            name = signal.Signals(-status).name
        except ValueError:
            name = f"signal {-status}"
        reason = f"quorrel was killed by {name}"
    else:
        reason = f"quorrel exited with status {status}"
    lines = completed.stderr.decode("utf-8", "replace").strip().splitlines()
    if lines:
        reason += ": " + lines[-1].strip()[:MESSAGE_LIMIT]
    return reason


def _resolve_commit(path, revision):
    """The commit that `revision` names in the repository at `path`, or None."""
    try:
        completed = subprocess.run(
            ["git", "-C", path, "rev-parse", "--verify", "--quiet", f"{revision}^{{commit}}"],
            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    except (OSError, subprocess.SubprocessError):
        return None
    commit = completed.stdout.decode("ascii", "replace").strip()
    return commit if completed.returncode == 0 and commit else None


def _is_stats(value):
    return isinstance(value, dict) and all(
        isinstance(count, int) and not isinstance(count, bool) for count in value.values())


def _totals(document):
    """The summary and languages of a document (or of one of its commits),
    or raises DocumentError."""
    summary = document.get("summary")
    languages = document.get("languages", {})
    if not _is_stats(summary):
        raise DocumentError("no summary of counts")
    if not isinstance(languages, dict) or not all(map(_is_stats, languages.values())):
        raise DocumentError("languages that are not counts")
    return summary, languages


def count_repository(path, revision, quorrel, options=(), history=None):
    """Counts the repository at `path`: the tree of `revision` or, with
    `history` (the range, "" for none), its history. Returns a record of the
    counts, or of the error."""
    argv = quorrel_argv(quorrel, path, revision, history, list(options))
    try:
        completed = subprocess.run(_with_parent_death_signal(argv),
                                   stdin=subprocess.DEVNULL, capture_output=True)
    except OSError as error:
        return {"error": f"cannot run {quorrel}: {error.strerror or error}"}
    if completed.returncode != 0:
        return {"error": _failure(completed)}
    try:
        document = read_document(completed.stdout.decode("utf-8"))
    except (UnicodeDecodeError, DocumentError) as error:
        return {"error": f"quorrel printed no valid JSON document: {error}"}
    del completed

    record = {"version": document.get("version")}
    try:
        if history is None:
            summary, languages = _totals(document)
            git = document.get("git")
            commit = git.get("commit") if isinstance(git, dict) else None
            record["commit"] = commit if isinstance(commit, str) else _resolve_commit(path, revision)
            record["summary"], record["languages"] = summary, languages
        else:
            commits = document.get("commits")
            if not isinstance(commits, list):
                raise DocumentError("no list of commits (does this quorrel know /history?)")
            kept = []
            for entry in commits:
                if not isinstance(entry, dict):
                    raise DocumentError("a commit that is no object")
                summary, languages = _totals(entry)
                kept.append({**entry, "summary": summary, "languages": languages})
            record["commits"] = kept
    except DocumentError as error:
        return {"error": f"quorrel's document has {error}"}
    return record

