// End-to-end tests of the machine formats and the language table: whole
// documents to the byte, odd names, usage errors, and the schema.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "run_document.h"
#include "terminal_run.h"
#include "test_util.h"
#if defined(_WIN32)
#include "test_util_win32.h"
#endif

namespace {

// Returns `text` as a JSON string, for paths of the system (backslashes on
// Windows).
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// a.c, readme.txt, sub/b.h and the empty sub/deeper.
void MakeSmallTree(const ScopedTempDir& dir) {
  WriteFile(dir.Join("a.c"), "#include <x>\nint a; // c\n\n");
  WriteFile(dir.Join("readme.txt"), "not counted\n");
  WriteFile(dir.Join(SystemPath("sub/b.h")), "/*\n*/\n");
  MakeDirs(dir.Join(SystemPath("sub/deeper")));
}

TEST(FormatEndToEnd, JsonDocumentToTheByte) {
  ScopedTempDir dir;
  MakeSmallTree(dir);
  const std::string root = dir.path();
  const std::string sub = dir.Join(SystemPath("sub"));
  const std::string a =
      R"("bytes":26,"characters":23,"lines":3,"code":1,"directives":1,"comments":0,"emptyComments":0,"empty":1)";
  const std::string b =
      R"("bytes":6,"characters":4,"lines":2,"code":0,"directives":0,"comments":0,"emptyComments":2,"empty":0)";
  const std::string zero =
      R"("bytes":0,"characters":0,"lines":0,"code":0,"directives":0,"comments":0,"emptyComments":0,"empty":0)";
  const std::string expected =
      R"({"version":"1.3.11.2","path":)" + JsonString(root) + R"(,"directories":[)" +
      R"({"path":)" + JsonString(root) + R"(,"files":[{"name":"a.c","path":)" +
      JsonString(dir.Join("a.c")) + R"(,"language":"C",)" + a +
      R"(}],"errors":[],"count":1,"totals":{)" + a + "}}," + R"({"path":)" + JsonString(sub) +
      R"(,"files":[{"name":"b.h","path":)" + JsonString(dir.Join(SystemPath("sub/b.h"))) +
      R"(,"language":"C/C++ Header",)" + b + R"(}],"errors":[],"count":1,"totals":{)" + b + "}}," +
      R"({"path":)" + JsonString(dir.Join(SystemPath("sub/deeper"))) +
      R"(,"files":[],"errors":[],"count":0,"totals":{)" + zero + "}}]," +
      R"("languages":{"C":{"files":1,)" + a + R"(},"C/C++ Header":{"files":1,)" + b + "}}," +
      R"("summary":{"files":2,"bytes":32,"characters":27,"lines":5,"code":1,"directives":1,"comments":0,"emptyComments":2,"empty":1}})"
      "\n";
  // The display options change nothing in a document.
  for (const std::vector<std::string>& args : {std::vector<std::string>{root, "/s", "/format:json"},
                                               {root, "/f:J", "/v", "/s", "/l"},
                                               {root, "/s", "-FORMAT:js", "/d:verbose"}}) {
    RunResult r = RunForDocument(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected) << args[2];
  }
}

TEST(FormatEndToEnd, CsvRowsToTheByte) {
  ScopedTempDir dir;
  MakeSmallTree(dir);
  const std::string expected =
      "path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty\r\n" +
      dir.Join("a.c") + ",C,26,23,3,1,1,0,0,1\r\n" + dir.Join(SystemPath("sub/b.h")) +
      ",C/C++ Header,6,4,2,0,0,0,2,0\r\n";
  for (const char* option : {"/format:csv", "/f:c", "-F:CSV"}) {
    RunResult r = RunForDocument({dir.path(), "/s", option, "/v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected) << option;
  }
  // A tree without source files is the header alone.
  RunResult none = RunForDocument({dir.Join("readme.txt"), "/format:csv"});
  EXPECT_EQ(none.out, expected.substr(0, expected.find("\r\n") + 2));
}

TEST(FormatEndToEnd, LanguageTableStandsBetweenSummaryAndClosingLine) {
  ScopedTempDir dir;
  MakeSmallTree(dir);
  RunResult plain = RunQuorrel({dir.path(), "/s"});
  RunResult table = RunQuorrel({dir.path(), "/s", "/languages"});
  const std::string closing = "2 file(s) processed.\n\nDone.\n";
  ASSERT_EQ(plain.out.substr(plain.out.size() - closing.size()), closing);
  EXPECT_EQ(
      table.out,
      plain.out.substr(0, plain.out.size() - closing.size()) +
          "Languages\n"
          "---------------------------------------------------------------------------------\n"
          "  Language      Files  Code  Directives  Comments  Empty comments  Empty  Total\n"
          "  C                 1     1           1         0               0      1      3\n"
          "  C/C++ Header      1     0           0         0               2      0      2\n"
          "---------------------------------------------------------------------------------\n"
          "\n" +
          closing);
  // /text is the plain output; /languages changes nothing else.
  EXPECT_EQ(RunQuorrel({dir.path(), "/s", "/format:t"}).out, plain.out);
  RunResult verbose = RunQuorrel({dir.path(), "/s", "/v", "/l"});
  EXPECT_EQ(verbose.out.substr(0, verbose.out.find("Languages\n")),
            RunQuorrel({dir.path(), "/s", "/v"}).out.substr(0, verbose.out.find("Languages\n")));
}

TEST(FormatEndToEnd, UsageErrorsWriteOneLineAndNothingElse) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  const std::string missing = dir.Join("missing");
  const std::string unknown = "; the formats are text, json, csv and html\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{dir.path(), "/format:xml"}, "quorrel: unknown format \"xml\"" + unknown},
      // Only leading parts name a format, not longer words.
      {{dir.path(), "/f:jsonl"}, "quorrel: unknown format \"jsonl\"" + unknown},
      {{dir.path(), "/format"}, "quorrel: unknown format \"\"" + unknown},
      {{dir.path(), "/f:"}, "quorrel: unknown format \"\"" + unknown},
      // Before everything else, /help included, and whatever comes later.
      {{dir.path(), "/h", "/f:yaml", "/f:json"}, "quorrel: unknown format \"yaml\"" + unknown},
      {{missing, "/f:json"}, "quorrel: \"" + missing + "\" does not exist\n"},
      {{missing, "/s", "/format:csv"}, "quorrel: \"" + missing + "\" does not exist\n"},
      {{missing, "/s", "/format:h"}, "quorrel: \"" + missing + "\" does not exist\n"},
      // The long forms, and no line for a dropped word before a usage error.
      {{dir.path(), "--format=xml", "dropped"}, "quorrel: unknown format \"xml\"" + unknown},
      {{"--f=j", "--", missing, "dropped"}, "quorrel: \"" + missing + "\" does not exist\n"},
  };
  for (const Case& c : cases) {
    RunResult r = RunQuorrel(c.args);
    EXPECT_EQ(r.status, kMissingPathStatus) << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
  // With text, a missing path still gets the help text after its line.
  RunResult text = RunQuorrel({missing, "/f:text"});
  EXPECT_EQ(text.status, kMissingPathStatus);
  EXPECT_EQ(text.out, kBanner + kSyntax);
  EXPECT_EQ(text.err, "quorrel: \"" + missing + "\" does not exist\n");
}

#if defined(_WIN32)
// Names come in the ANSI code page (1252 here, where é is 0xE9) and go into
// the documents as UTF-8, which needs no pathBytes.
TEST(FormatEndToEnd, AnsiNamesBecomeUtf8) {
  ScopedTempDir dir;
  WriteFile(dir.Join("caf\xE9.c"), "a;\n");
  RunResult json = RunForDocument({dir.path(), "/f:json"});
  EXPECT_NE(json.out.find("\"name\":\"caf\xC3\xA9.c\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.find("pathBytes"), std::string::npos);
  RunResult csv = RunForDocument({dir.path(), "/f:csv"});
  EXPECT_NE(csv.out.find("caf\xC3\xA9.c,C,3,2,1,1,0,0,0,0\r\n"), std::string::npos) << csv.out;
}
#endif

#if !defined(_WIN32)  // Debian's Python, names that are not text, and permission bits

// Runs Debian's Python on `script` with `args`; jsonschema is one of its modules.
RunResult RunPython(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-c", script};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/python3", all);
}

// Names with every byte that needs care in a document, and names that are
// not UTF-8; each file holds one code line.
const char* const kOddNames[] = {
    "new\nline.c",   "quote\"comma,.c", "back\\slash.c", "ctl\x01\x1f.c",      "tab\t.c",
    "caf\xc3\xa9.c", "bad\xff\xfe.c",   "lone\xc3.c",    "overlong\xc0\xaf.c", "cr\r.c",
};

TEST(FormatEndToEnd, OddNamesKeepEveryDocumentValid) {
  ScopedTempDir dir;
  for (const char* name : kOddNames) WriteFile(dir.Join(std::string("d\xe9/") + name), "a;\n");
  const std::string json = dir.Join("out.json");
  const std::string csv = dir.Join("out.csv");
  RunResult j = RunQuorrel({dir.path(), "/s", "/f:json"}, StdoutTo(json));
  RunResult c = RunQuorrel({dir.path(), "/s", "/f:csv"}, StdoutTo(csv));
  ASSERT_EQ(j.status, 0);
  ASSERT_EQ(c.status, 0);
  // Python reads both documents; the names come back as UTF-8 with U+FFFD
  // for each invalid byte, and pathBytes holds the exact bytes.
  const std::string script = R"(
import base64, csv, json, os, sys
root, json_path, csv_path = os.fsencode(sys.argv[1]), sys.argv[2], sys.argv[3]
def shown(raw):
    return raw.decode('utf-8', 'replace')
doc = json.load(open(json_path, encoding='utf-8'))
files = {}
for d in doc['directories']:
    raw_dir = base64.b64decode(d['pathBytes']) if 'pathBytes' in d else d['path'].encode()
    assert d['path'] == shown(raw_dir), d
    for f in d['files']:
        raw = base64.b64decode(f['pathBytes']) if 'pathBytes' in f else f['path'].encode()
        assert f['path'] == shown(raw), f
        assert ('pathBytes' in f) == (shown(raw).encode() != raw), f
        assert os.path.exists(raw), raw
        files[raw] = f
dirs = [os.path.join(root, n) for n in os.listdir(root) if os.path.isdir(os.path.join(root, n))]
wanted = {os.path.join(dirs[0], n) for n in os.listdir(dirs[0])}
assert set(files) == wanted, (set(files), wanted)
for raw, f in files.items():
    assert f['name'] == shown(os.path.basename(raw)) and f['code'] == 1, f
rows = list(csv.reader(open(csv_path, encoding='utf-8', newline='')))
assert rows[0][0] == 'path' and len(rows) == len(files) + 1, rows
assert sorted(r[0] for r in rows[1:]) == sorted(shown(raw) for raw in files), rows
assert all(len(r) == 10 and r[1] == 'C' for r in rows[1:]), rows
print(len(files))
)";
  RunResult check = RunPython(script, {dir.path(), json, csv});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, std::to_string(std::size(kOddNames)) + "\n");
  // The U+FFFD forms, written out: one per invalid byte.
  const std::string document = ReadWholeFile(json);
  EXPECT_NE(document.find("\"name\":\"bad\xEF\xBF\xBD\xEF\xBF\xBD.c\""), std::string::npos);
  EXPECT_NE(document.find("\"name\":\"overlong\xEF\xBF\xBD\xEF\xBF\xBD.c\""), std::string::npos);
  EXPECT_NE(document.find("\"name\":\"new\\nline.c\""), std::string::npos);
  EXPECT_NE(document.find("\"name\":\"ctl\\u0001\\u001F.c\""), std::string::npos);
  EXPECT_NE(ReadWholeFile(csv).find("\"" + dir.Join("d\xEF\xBF\xBD/quote\"\"comma,.c") + "\","),
            std::string::npos);
}

// The schema that ships with the program, checked by a real validator.
const std::string kSchemaCheck = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
doc = json.load(open(sys.argv[2], encoding='utf-8'))
errors = [e.message for e in validator.iter_errors(doc)]
assert not errors, errors
def refused(change):
    broken = json.loads(json.dumps(doc))
    change(broken)
    return not validator.is_valid(broken)
first = doc['directories'][0]['files'][0]
assert refused(lambda d: d['summary'].update(lines=str(d['summary']['lines'])))
assert refused(lambda d: d['directories'][0]['files'][0].update(bytes=str(first['bytes'])))
assert refused(lambda d: d['directories'][0]['files'][0].pop('code'))
assert refused(lambda d: d['directories'][0].pop('errors'))
assert refused(lambda d: d.pop('languages'))
assert refused(lambda d: d['summary'].update(lines=1.5))
assert refused(lambda d: d['directories'][0]['totals'].update(files=1))
print(sum(len(d['errors']) for d in doc['directories']),
      sum(1 for d in doc['directories'] for f in d['files'] if 'pathBytes' in f))
)";

TEST(FormatEndToEnd, SchemaTakesRealDocumentsAndRefusesBrokenOnes) {
  // An ordinary user, for whom the permission bits are real.
  OtherUserDir dir;
  const std::string tree = dir.Join("tree");
  for (const char* name : kOddNames) WriteFile(tree + "/" + name, "a;\n");
  WriteFile(tree + "/sub/locked.c", "x;\n");
  WriteFile(tree + "/sub/open.java", "class A {}\n");
  dir.OpenToOtherUser();
  ASSERT_EQ(chmod((tree + "/sub/locked.c").c_str(), 0), 0);
  const std::string json = dir.Join("out.json");
  RunResult r = dir.Run({dir.program(), tree, "/s", "/format:json"});
  ASSERT_EQ(r.status, 0);
  WriteFile(json, r.out);
  const bool locked = r.err.find("locked.c: Permission denied") != std::string::npos;
  if (locked) {
    EXPECT_EQ(r.err, "\n" + tree + "/sub/locked.c: Permission denied\n");
  }
  RunResult check =
      RunPython(kSchemaCheck, {std::string(QUORREL_SOURCE_DIR) + "/man/quorrel.schema.json", json});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, std::string(locked ? "1" : "0") + " 3\n");
  if (locked) {
    EXPECT_NE(
        ReadWholeFile(json).find(R"("errors":[{"path":")" + tree +
                                 R"(/sub/locked.c","message":"Permission denied"}],"count":1,)"),
        std::string::npos);
  }
}

// A run of several relative paths: every path begins with the one typed,
// and the schema takes "paths" (and only a list of two or more).
TEST(FormatEndToEnd, SchemaTakesADocumentOfSeveralPaths) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a/x.c"), "x;\n");
  WriteFile(dir.Join("b/deep/y.c"), "y;\n");
  const std::string json = dir.Join("out.json");
  RunResult r = RunQuorrel({"a", "b", "/s", "/f:json", "--", "b"}, InDirectory(dir.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  WriteFile(json, r.out);
  const std::string script = kSchemaCheck.substr(0, kSchemaCheck.find("first = ")) + R"(
assert [d['path'] for d in doc['directories']] == ['a', 'b', 'b/deep'], doc['directories']
assert len(doc['paths']) == 3 and doc['path'] == doc['paths'][0]
assert refused(lambda d: d.update(paths=[d['path']]))
assert refused(lambda d: d.update(git={'commit': 'abc'}))
print('ok')
)";
  RunResult check =
      RunPython(script, {std::string(QUORREL_SOURCE_DIR) + "/man/quorrel.schema.json", json});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "ok\n");
}

// A sub-directory that cannot be listed is passed over in silence by the
// text, as a failed listing prints nothing; the document records it among
// the errors of the directory that lists it, so no part of the tree is
// hidden from it. Standard error and the text stay as they were.
TEST(FormatEndToEnd, ADirectoryThatCannotBeListedIsAnErrorOfItsParent) {
  OtherUserDir dir;
  const std::string tree = dir.Join("tree");
  WriteFile(tree + "/a.c", "a;\n");
  WriteFile(tree + "/sub/locked/d.c", "d;\n");
  WriteFile(tree + "/sub/open/e.c", "e;\n");
  dir.OpenToOtherUser();
  ASSERT_EQ(chmod((tree + "/sub/locked").c_str(), 0), 0);
  if (!RunningAsRoot() && access((tree + "/sub/locked").c_str(), R_OK) == 0)
    GTEST_SKIP() << "permission bits do not stop listings here";
  RunResult text = dir.Run({dir.program(), tree, "/s"});
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out.find("locked"), std::string::npos) << text.out;
  RunResult json = dir.Run({dir.program(), tree, "/s", "/format:json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.err, "");
  EXPECT_NE(json.out.find(R"({"path":")" + tree + R"(/sub","files":[],"errors":[{"path":")" + tree +
                          R"(/sub/locked","message":"Permission denied"}],"count":0,)"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"("path":")" + tree + R"(/sub/open/e.c")"), std::string::npos);
  RunResult csv = dir.Run({dir.program(), tree, "/s", "/format:csv"});
  EXPECT_EQ(csv.err, "");
  EXPECT_EQ(csv.out.find("locked"), std::string::npos) << csv.out;
}

// An entry whose path does not fit, a file or a sub-directory, is an error
// of the directory that lists it.
TEST(FormatEndToEnd, PathsThatDoNotFitAreErrorsOfTheirDirectory) {
  ScopedTempDir dir;
  // A directory whose path comes near the limit of 4096 bytes, holding a
  // file that fits and a file and a directory that do not.
  std::string near = dir.path();
  while (near.size() < 3850) near += "/" + std::string(200, 'd');
  MakeDirs(near);
  WriteFile(near + "/ok.c", "a;\n");
  // Made relative to the directory: their own paths are too long to name.
  const int fd = open(near.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const int file = openat(fd, (std::string(250, 'f') + ".c").c_str(), O_WRONLY | O_CREAT, 0644);
  EXPECT_GE(file, 0);
  close(file);
  EXPECT_EQ(mkdirat(fd, std::string(250, 's').c_str(), 0755), 0);
  close(fd);
  const std::string json = dir.Join("out.json");
  RunResult r = RunQuorrel({dir.path(), "/s", "/f:json"}, StdoutTo(json));
  ASSERT_EQ(r.status, 0);
  const std::string script = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
doc = json.load(open(sys.argv[2]))
jsonschema.Draft202012Validator(schema).validate(doc)
for d in doc['directories']:
    for e in d['errors']:
        assert e['path'].startswith(d['path'] + '/') and e['message'] == 'File name too long', e
        print(len(d['files']), len(e['path']) - len(d['path']))
)";
  RunResult check =
      RunPython(script, {std::string(QUORREL_SOURCE_DIR) + "/man/quorrel.schema.json", json});
  EXPECT_EQ(check.status, 0) << check.err;
  // Both errors stand in the directory with its one file, their paths cut
  // to the longest a path can be.
  const std::string line = "1 " + std::to_string(4095 - near.size()) + "\n";
  EXPECT_EQ(check.out, line + line);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
}

// A closed pipe ends the run quietly; a full disk loses the document, which
// must not pass for a success.
TEST(FormatEndToEnd, ClosedOutputsEndQuietlyAndFullOnesFail) {
  ScopedTempDir dir;
  for (int i = 0; i < 3000; ++i) WriteFile(dir.Join("f" + std::to_string(i) + ".c"), "a;\n");
  for (const char* format : {"/f:json", "/f:csv", "/f:html"}) {
    RunResult full = RunQuorrel({dir.path(), format}, StdoutTo("/dev/full"));
    EXPECT_EQ(full.status, kUsageErrorStatus);
    EXPECT_EQ(full.err, "quorrel: standard output: No space left on device\n");
    RunResult pipe = RunProgram("bash", {"-c",
                                         std::string("'") + QUORREL_BINARY +
                                             "' \"$0\" \"$1\" | head -c 1 >/dev/null;"
                                             " echo \"${PIPESTATUS[0]}\"",
                                         dir.path(), format});
    EXPECT_EQ(pipe.out, "0\n");
  }
}

// On a terminal, standard error shows a progress line that is erased at the
// end; the document on standard output is the same.
TEST(FormatEndToEnd, ProgressLineOnATerminalOnly) {
  ScopedTempDir dir;
  MakeSmallTree(dir);
  const std::string json = dir.Join("out.json");
  RunResult r = RunOnTerminal({dir.path(), "/s", "/f:json"}, json);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string line = "quorrel: 1 directory, 0 files, 0 bytes";
  const std::string erase = "\\r" + std::string(line.size(), ' ') + "\\r";
  EXPECT_EQ(r.out.substr(0, line.size() + 4), "b'\\r" + line) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - erase.size() - 3), erase + "' 0") << r.out;
  RunResult plain = RunQuorrel({dir.path(), "/s", "/f:json"});
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(ReadWholeFile(json), plain.out);

  // On a terminal 24 columns wide the line takes 23 of them: a line that
  // wrapped could not be erased.
  RunResult cut = RunOnTerminal({dir.path(), "/s", "/f:json"}, json, 24);
  ASSERT_EQ(cut.status, 0) << cut.err;
  const std::string shortLine = line.substr(0, 23);
  EXPECT_EQ(cut.out, "b'\\r" + shortLine + "\\r" + std::string(23, ' ') + "\\r' 0");
}

#endif

}  // namespace

// Returns `page` without its date, the one part that differs between runs.
std::string WithoutDate(const std::string& page) {
  const std::size_t start = page.find("<dt>Date</dt>");
  const std::size_t end = page.find("</dd>", start);
  if (start == std::string::npos || end == std::string::npos) return page;
  return page.substr(0, start) + page.substr(end);
}

TEST(FormatEndToEnd, HtmlPageIsAllOfStandardOutput) {
  ScopedTempDir dir;
  MakeSmallTree(dir);
  RunResult page = RunForDocument({dir.path(), "/s", "/format:html"});
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(page.err, "");
  EXPECT_EQ(page.out.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u) << page.out;
  EXPECT_EQ(page.out.substr(page.out.size() - 8), "</html>\n");
  EXPECT_EQ(page.out.find("Quorrel - Version"), std::string::npos);
  // The sub-directory is a rectangle of the treemap, with its numbers.
  EXPECT_NE(page.out.find("data-path=\"" + dir.Join("sub") + "\" data-lines=\"2\" data-code=\"0\""),
            std::string::npos)
      << page.out;
  // Any leading part names the format; the display options change nothing.
  for (std::vector<std::string> args : {std::vector<std::string>{dir.path(), "/s", "/f:h"},
                                        {dir.path(), "/s", "/f:HT", "/v", "/display:normal"}}) {
    RunResult again = RunForDocument(args);
    EXPECT_EQ(WithoutDate(again.out).substr(again.out.find("</code>")),
              WithoutDate(page.out).substr(page.out.find("</code>")))
        << args[2];
  }
}
