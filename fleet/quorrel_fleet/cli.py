"""quorrel-fleet: counts the repositories of a list on a Dask cluster.

Exit status: 0 when every repository was counted, 1 when some could not be
(each named in the document with the reason), 130 when interrupted, 255 for
a usage error (one line on standard error, nothing on standard output).
"""

import argparse
import os
import re
import shutil
import signal
import sys
from dataclasses import replace

from .listing import ListError, read_list
from .report import build_document, render

USAGE_ERROR = 255
INTERRUPTED = 130

# Options of quorrel that the fleet sets itself; quorrel takes any leading
# part of an option word for the option.
OWN_OPTIONS = ("format", "git", "history")


class UsageError(Exception):
    pass


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def _parser():
    parser = _Parser(
        prog="quorrel-fleet", allow_abbrev=False,
        usage="quorrel-fleet LIST [--scheduler tcp://HOST:PORT] [--workers N] "
              "[--format json|csv] [--history[=RANGE]] [--quorrel PATH] [--timings] "
              "[-- QUORREL OPTIONS...]",
        description="Counts every repository of LIST with quorrel, each as one task of a "
                    "Dask cluster, and prints one document of the counts.")
    parser.add_argument("list", metavar="LIST",
                        help="the repositories, one a line: PATH [REVISION] ('-': standard input)")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT",
                        help="the scheduler of a running cluster (else a local one is started)")
    parser.add_argument("--workers", metavar="N", type=int,
                        help="worker processes of the local cluster (default: the processors)")
    parser.add_argument("--format", choices=("json", "csv"), default="json")
    parser.add_argument("--history", metavar="RANGE", nargs="?", const="",
                        help="count each repository's history (quorrel /history[:RANGE]); "
                             "a range only as --history=RANGE")
    parser.add_argument("--timings", action="store_true",
                        help="say on standard error how long the cluster took to start, "
                             "the count and the close")
    parser.add_argument("--quorrel", metavar="PATH",
                        help="the quorrel program (default: $QUORREL, the one beside this "
                             "command, or quorrel on PATH)")
    return parser


def _own_option(word):
    """The fleet's own option that a quorrel option word names, or None."""
    match = re.fullmatch(r"(?:/|--?)([A-Za-z]+)(?:[:=].*)?", word, re.S)
    if not match:
        return None
    name = match.group(1).lower()
    return next((own for own in OWN_OPTIONS if own.startswith(name)), None)


def parse_arguments(argv):
    """(options, quorrel options); raises UsageError."""
    if "--" in argv:
        split = argv.index("--")
        argv, passed = argv[:split], argv[split + 1:]
    else:
        passed = []
    # --history takes its range only as --history=RANGE, never from the next
    # word, which is the list.
    argv = ["--history=" if word == "--history" else word for word in argv]
    options = _parser().parse_args(argv)
    if options.workers is not None:
        if options.scheduler:
            raise UsageError("--workers sizes the local cluster; a cluster given by "
                             "--scheduler has its own workers")
        if options.workers < 1:
            raise UsageError(f"--workers must be at least 1, not {options.workers}")
    if options.scheduler is not None:
        options.scheduler = _scheduler_address(options.scheduler)
    for word in passed:
        if word == "--":
            raise UsageError("the path is the fleet's to give: no -- among the quorrel options")
        own = _own_option(word)
        if own:
            raise UsageError(f"quorrel option {word!r} is the fleet's own (/{own}); "
                             "leave it out")
    return options, passed


def _scheduler_address(address):
    if "://" not in address:
        address = "tcp://" + address
    if not re.fullmatch(r"[a-z0-9+]+://(\[[0-9A-Fa-f:.]+\]|[^\s/:\[\]]+):[0-9]{1,5}", address):
        raise UsageError(f"--scheduler wants tcp://HOST:PORT, not {address!r}")
    return address


def find_quorrel(given, script):
    """The quorrel program: --quorrel, else $QUORREL, else the one beside the
    command, else the one on PATH. A path is made absolute, since the workers
    run elsewhere; None when there is none."""
    for candidate in (given, os.environ.get("QUORREL")):
        if candidate:
            return os.path.abspath(candidate) if os.sep in candidate else (
                shutil.which(candidate) or candidate)
    if script:
        beside = os.path.join(os.path.dirname(os.path.realpath(script)), "quorrel")
        if os.path.isfile(beside) and os.access(beside, os.X_OK):
            return beside
    return shutil.which("quorrel")


def _usage(message):
    print("quorrel-fleet: " + " ".join(message.split("\n")), file=sys.stderr)
    return USAGE_ERROR


def main(argv=None, script=None):
    """The command; returns its exit status."""
    try:
        return _main(sys.argv[1:] if argv is None else argv, script)
    except KeyboardInterrupt:  # before the cluster, or after it is closed
        print("quorrel-fleet: interrupted", file=sys.stderr)
        return INTERRUPTED


def _main(argv, script):
    try:
        options, passed = parse_arguments(argv)
        entries = read_list(options.list, sys.stdin)
    except (UsageError, ListError) as error:
        return _usage(str(error))

    if options.history:
        # One range for every repository, whatever revision its line names.
        entries = [replace(entry, revision=options.history, explicit=True) for entry in entries]

    quorrel = find_quorrel(options.quorrel, script)
    local = options.scheduler is None
    if quorrel is None:
        return _usage("no quorrel program: give --quorrel PATH or set QUORREL")
    if local and entries and not (os.path.isfile(quorrel) and os.access(quorrel, os.X_OK)):
        return _usage(f"no quorrel program at {quorrel}")

    records = []
    if entries:
        try:
            from . import cluster
        except ImportError as error:
            return _usage(f"Dask's distributed is missing ({error}); on Debian: "
                          "apt install python3-distributed")
        clock = {}
        try:
            records = cluster.count_all(entries, quorrel, passed, options.history,
                                        scheduler=options.scheduler, workers=options.workers,
                                        progress=sys.stderr.isatty(), clock=clock)
        except cluster.Interrupted:
            print("quorrel-fleet: interrupted", file=sys.stderr)
            return INTERRUPTED
        except cluster.ClusterError as error:
            return _usage(str(error))

        if options.timings:
            print(f"quorrel-fleet: {clock['start']:.3f} s to "
                  f"{'connect' if options.scheduler else 'start the cluster'}, "
                  f"{clock['count']:.3f} s to count {len(entries)} "
                  f"{'repository' if len(entries) == 1 else 'repositories'} "
                  f"({clock['count'] * 1000 / len(entries):.1f} ms each), "
                  f"{clock['close']:.3f} s to close", file=sys.stderr)

    document = build_document(entries, records, options.history)
    # UTF-8 whatever the locale, as quorrel writes its documents.
    sys.stdout.buffer.write(render(document, options.format).encode("utf-8"))
    sys.stdout.flush()
    return 1 if document["summary"]["failed"] else 0
