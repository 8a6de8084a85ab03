#!/usr/bin/env python3
"""Holds `quorrel REPO /s /git:A..B` against `git diff --numstat --no-renames A B`
for each pair of consecutive revisions: every file Quorrel lists must have git's
added and deleted lines (empty fields where git shows "-" for a binary file),
and every file of git's that Quorrel leaves out must be one it does not count:
not a counted extension, below a directory whose name begins with a dot, a
change of the mode alone, or a symbolic link or submodule on both sides.

Usage: bench/diff_agreement.py REPOSITORY [REV ...] [--quorrel BINARY]
Without revisions: the last eleven releases v2.N.0 of git's own repository,
which make ten consecutive ranges. Exits with 1 when a file disagrees.
"""
import argparse
import csv
import io
import os
import subprocess
import sys

COUNTED = {'c', 'h', 'cpp', 'cxx', 'hpp', 'hxx', 'cs', 'java', 'js', 'php', 'php3', 'php4', 'php5'}
REGULAR = {'100644', '100755'}


def git(repo, *args):
    return subprocess.run(['git', '-C', repo, *args], check=True, capture_output=True).stdout


def counted_name(path):
    name = path.rsplit('/', 1)[-1]
    stem, dot, extension = name.rpartition('.')
    return bool(dot) and bool(stem) and extension.lower() in COUNTED


def check_range(repo, quorrel, old, new):
    run = subprocess.run([quorrel, repo, '/s', f'/git:{old}..{new}', '/f:csv'],
                         check=True, capture_output=True)
    rows = {}
    for row in csv.DictReader(io.StringIO(run.stdout.decode('utf-8', 'replace'), newline='')):
        rows[row['path'][len(repo) + 1:]] = row
    numstat = {}
    for record in git(repo, 'diff', '--numstat', '--no-renames', '-z', old, new).split(b'\0'):
        parts = record.decode('utf-8', 'replace').split('\t')
        if len(parts) == 3:
            numstat[parts[2]] = (parts[0], parts[1])
    raw = git(repo, 'diff', '--raw', '--no-renames', '--no-abbrev', '-z', old, new).split(b'\0')
    modes = {}
    for i in range(0, len(raw) - 1, 2):
        head = raw[i].decode()[1:].split(' ')
        modes[raw[i + 1].decode('utf-8', 'replace')] = head
    problems = []
    for path, row in rows.items():
        if path not in numstat:
            problems.append(f'{path}: listed, but not in git diff')
            continue
        added, deleted = numstat[path]
        if added == '-':
            added = deleted = ''
        old_mode, new_mode = modes[path][0], modes[path][1]
        # A side that is a symbolic link is one line to git (its target);
        # Quorrel does not follow links, so only the file's side is compared.
        if new_mode in REGULAR and row['addedLines'] != added:
            problems.append(f'{path}: added {row["addedLines"]}, git {added}')
        if old_mode in REGULAR and row['removedLines'] != deleted:
            problems.append(f'{path}: removed {row["removedLines"]}, git {deleted}')
    reasons = {}
    for path in numstat:
        if path in rows:
            continue
        old_mode, new_mode, old_id, new_id = modes[path][:4]
        if not counted_name(path):
            reason = 'not counted'
        elif any(part.startswith('.') for part in path.split('/')[:-1]):
            reason = 'below a dot directory'
        elif old_mode in REGULAR and new_mode in REGULAR and old_id == new_id:
            reason = 'the mode alone'
        elif old_mode not in REGULAR and new_mode not in REGULAR:
            reason = 'a link or submodule'
        else:
            problems.append(f'{path}: in git diff ({numstat[path]}), not listed')
            continue
        reasons[reason] = reasons.get(reason, 0) + 1
    return len(rows), reasons, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('repository')
    parser.add_argument('revisions', nargs='*')
    parser.add_argument('--quorrel', default='build/release/quorrel')
    args = parser.parse_args()
    repo = os.path.abspath(args.repository)
    quorrel = os.path.abspath(args.quorrel)
    revisions = args.revisions
    if not revisions:
        tags = git(repo, 'tag', '-l', 'v2.*.0').decode().split()
        releases = sorted((t for t in tags if t.count('.') == 2 and '-' not in t),
                          key=lambda t: int(t.split('.')[1]))
        revisions = releases[-11:]
    failed = False
    for old, new in zip(revisions, revisions[1:]):
        listed, reasons, problems = check_range(repo, quorrel, old, new)
        left = ', '.join(f'{n} {why}' for why, n in sorted(reasons.items()))
        print(f'{old}..{new}: {listed} files listed, {len(problems)} disagree; left out: {left}')
        for problem in problems:
            print('  ' + problem)
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
