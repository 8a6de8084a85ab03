"""The fleet's document, as JSON or CSV, from the records of its repositories."""

import csv
import io
import json

# The counts of a summary, in the order quorrel writes them.
STATS = ("bytes", "characters", "lines", "code", "directives", "comments", "emptyComments", "empty")
CSV_HEADER = ("path", "revision", "commit", "language", "files") + STATS


def _add(total, counts):
    for key, value in counts.items():
        if isinstance(value, int):
            total[key] = total.get(key, 0) + value


def _ordered(counts):
    """The counts in quorrel's order, any others after them."""
    keys = ["files", *STATS]
    result = {key: counts.get(key, 0) for key in keys}
    result.update((key, value) for key, value in counts.items() if key not in result)
    return result


def repository_entry(entry, record, history):
    """The document's object for one repository: where and what it counted,
    and the counts or the error."""
    if history is None:
        head = {"path": entry.path, "revision": entry.revision}
    else:
        head = {"path": entry.path, "range": entry.range}
    if "error" in record:
        return {**head, "error": record["error"]}
    if history is None:
        return {**head, "commit": record.get("commit"),
                "summary": record["summary"], "languages": record["languages"]}
    return {**head, "commits": record["commits"]}


def build_document(entries, records, history):
    """The fleet's document: the repositories in the list's order, and the
    sums over those counted. A history's counts are not summed: one line
    stands in many of its commits."""
    version = next((r.get("version") for r in records if r.get("version")), None)
    repositories = [repository_entry(e, r, history) for e, r in zip(entries, records)]
    failed = sum("error" in r for r in records)
    summary = {"repositories": len(records), "failed": failed}
    document = {"version": version, "repositories": repositories}
    if history is None:
        languages = {}
        total = {}
        for record in records:
            if "error" in record:
                continue
            _add(total, record["summary"])
            for name, counts in record["languages"].items():
                _add(languages.setdefault(name, {}), counts)
        document["languages"] = {name: _ordered(languages[name]) for name in sorted(languages)}
        summary.update(_ordered(total))
    else:
        summary["commits"] = sum(len(r.get("commits", ())) for r in records)
    document["summary"] = summary
    return document


def write_json(document, out):
    json.dump(document, out, ensure_ascii=False, separators=(",", ":"))
    out.write("\n")


def _language_rows(path, revision, commit, languages):
    if not languages:
        # A tree without a counted file still gets its row.
        yield [path, revision, commit, ""] + [0] * (1 + len(STATS))
    for name, counts in languages.items():
        yield [path, revision, commit, name] + [counts.get(k, 0) for k in ("files",) + STATS]


def csv_rows(document):
    """The CSV rows of a document: one for each repository and language (for
    a history, each commit and language); a failed repository is one row with
    "error" as its language and the message in the commit's column."""
    yield CSV_HEADER
    for repository in document["repositories"]:
        path = repository["path"]
        revision = repository.get("revision", repository.get("range")) or ""
        if "error" in repository:
            yield [path, revision, repository["error"], "error"] + [""] * (1 + len(STATS))
        elif "commits" in repository:
            for commit in repository["commits"]:
                yield from _language_rows(path, revision, commit.get("commit") or "",
                                          commit.get("languages", {}))
        else:
            yield from _language_rows(path, revision, repository.get("commit") or "",
                                      repository["languages"])


def write_csv(document, out):
    """RFC 4180: CRLF line ends, a field quoted when it holds a comma, a
    double quote or a line end, its quotes doubled."""
    writer = csv.writer(out, lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL)
    writer.writerows(csv_rows(document))


def render(document, output_format):
    out = io.StringIO()
    (write_csv if output_format == "csv" else write_json)(document, out)
    return out.getvalue()
