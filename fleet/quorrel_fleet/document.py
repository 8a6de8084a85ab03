"""Reading what quorrel prints with /format:json, keeping only its totals.

A document of a large repository is mostly per-file data: one object for
every file, inside "directories". The reader here walks the document's top
level by hand and decodes "directories" one directory at a time, checking
each and letting it go, so that the memory a count needs beyond the text
itself is that of one directory, not of the whole tree of objects.
"""

import json
from json.decoder import WHITESPACE

# Keys whose values are per-file data, checked but not kept.
DROPPED = frozenset({"directories", "files"})

class DocumentError(ValueError):
    """The text is no JSON document of the expected shape."""


def _space(text, i):
    return WHITESPACE.match(text, i).end()


def _expect(text, i, char):
    if text[i:i + 1] != char:
        found = text[i:i + 1] or "the end of the text"
        raise DocumentError(f"expected '{char}' at char {i}, found {found!r}")
    return _space(text, i + 1)


def _skip_array(decode, text, i):
    """Checks the JSON array at text[i] one element at a time; returns its end."""
    i = _expect(text, i, "[")
    if text[i:i + 1] == "]":
        return i + 1
    while True:
        _, i = decode(text, i)
        i = _space(text, i)
        if text[i:i + 1] == "]":
            return i + 1
        i = _expect(text, i, ",")


def _read_object(decode, text, i, dropped, nested=None):
    """Decodes the JSON object at text[i], checking but not keeping the values
    of the keys in `dropped`. `nested` maps a key whose value is an array of
    objects to the keys dropped from each of those. Returns (dict, end)."""
    i = _expect(text, i, "{")
    result = {}
    if text[i:i + 1] == "}":
        return result, i + 1
    while True:
        if text[i:i + 1] != '"':
            raise DocumentError(f"expected a key at char {i}")
        key, i = decode(text, i)
        i = _expect(text, _space(text, i), ":")
        if key in dropped and text[i:i + 1] == "[":
            i = _skip_array(decode, text, i)
        elif nested and key in nested and text[i:i + 1] == "[":
            result[key], i = _read_array(decode, text, i, nested[key])
        else:
            result[key], i = decode(text, i)
        i = _space(text, i)
        if text[i:i + 1] == "}":
            return result, i + 1
        i = _expect(text, i, ",")


def _read_array(decode, text, i, dropped):
    """Decodes a JSON array whose object elements lose the keys in `dropped`."""
    i = _expect(text, i, "[")
    items = []
    if text[i:i + 1] == "]":
        return items, i + 1
    while True:
        if text[i:i + 1] == "{":
            item, i = _read_object(decode, text, i, dropped)
        else:
            item, i = decode(text, i)
        items.append(item)
        i = _space(text, i)
        if text[i:i + 1] == "]":
            return items, i + 1
        i = _expect(text, i, ",")


def read_document(text):
    """The top level of a quorrel document without its per-file data: the
    "directories" of the document and of each entry of its "commits" list are
    checked and dropped. Raises DocumentError (a ValueError) for text that is
    not one JSON object."""
    # A decoder of its own for each document: the reader travels to the
    # workers with the tasks, and a decoder cannot be pickled.
    decode = json.JSONDecoder().raw_decode
    try:
        document, end = _read_object(decode, text, _space(text, 0), DROPPED,
                                     {"commits": DROPPED})
    except json.JSONDecodeError as error:
        raise DocumentError(str(error)) from None
    if _space(text, end) != len(text):
        raise DocumentError(f"text after the document at char {end}")
    return document
