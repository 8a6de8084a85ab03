"""The list of repositories: one a line, `PATH [REVISION]`.

Fields are split as a POSIX shell splits words, so a path with a space is
quoted ("my repo" or my\\ repo). A word that starts with `#` begins a
comment, which runs to the end of the line (`#` inside a word, as in
`repo#2`, is part of it); a line left with no word is skipped. A relative
path is taken from the directory of the list file (from the working
directory for a list read from standard input), so a list means the same
wherever the command runs.
"""

import os
import shlex
from dataclasses import dataclass


class ListError(ValueError):
    """The list cannot be read, or a line of it is malformed."""


@dataclass(frozen=True)
class Entry:
    index: int          # the entry's place in the list, from 0
    line: int           # its line number, from 1
    path: str           # absolute
    revision: str       # as written, HEAD when the line names none
    explicit: bool      # whether the line names the revision

    @property
    def range(self):
        """What a history of this entry counts when --history names no range:
        the revision the line names, or nothing (quorrel's own default)."""
        return self.revision if self.explicit else None


def _words(line):
    """The words of a line up to the first that starts with `#`."""
    lexer = shlex.shlex(line, posix=True)
    lexer.whitespace_split = True
    lexer.commenters = ""
    words = []
    for word in lexer:
        if word.startswith("#"):
            break
        words.append(word)
    return words


def parse_list(text, base, name="LIST"):
    """The entries of a list's text; relative paths are joined to `base`."""
    entries = []
    for number, line in enumerate(text.splitlines(), 1):
        try:
            words = _words(line)
        except ValueError as error:
            raise ListError(f"{name}:{number}: {error}") from None
        if not words:
            continue
        if len(words) > 2:
            raise ListError(f"{name}:{number}: more than PATH and REVISION: {line.strip()}")
        path = words[0]
        if not path:
            raise ListError(f"{name}:{number}: an empty path")
        revision = words[1] if len(words) == 2 else "HEAD"
        if not revision or revision.startswith("-"):
            raise ListError(f"{name}:{number}: not a revision: {revision!r}")
        entries.append(Entry(len(entries), number, os.path.normpath(os.path.join(base, path)),
                             revision, len(words) == 2))
    return entries


def read_list(name, stdin=None):
    """The entries of the list file `name` ("-" for standard input)."""
    try:
        if name == "-":
            return parse_list(stdin.read(), os.getcwd(), "standard input")
        with open(name, encoding="utf-8") as stream:
            text = stream.read()
    except UnicodeDecodeError as error:
        raise ListError(f"{name}: not UTF-8 text ({error.reason} at byte {error.start})") from None
    except OSError as error:
        raise ListError(f"cannot read {name}: {error.strerror or error}") from None
    return parse_list(text, os.path.dirname(os.path.abspath(name)), name)
