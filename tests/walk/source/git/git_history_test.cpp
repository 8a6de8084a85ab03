// End-to-end runs of /history over repositories that the tests make with
// git: every record equals the /git:COMMIT run of its commit, on one thread
// and on all, and faults, shallow clones and interrupts leave what they
// should.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/terminal_run.h"
#include "test_util.h"
#include "walk/source/git/git_shell.h"

namespace {

// Runs `script` as GitShell does, with `commit MESSAGE`, which makes each
// commit a day after the one before.
std::string Shell(const std::string& dir, const std::string& script) {
  return GitShell(dir, script,
                  " day=0; commit() { day=$((day+1)); GIT_COMMITTER_DATE=\"$((1767225600 + "
                  "day * 86400)) +0000\" git commit -q --allow-empty -m \"$1\"; };");
}

// Returns the words of `text`, split at white space.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Returns the JSON text of `value`, for comparing documents member by member.
std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// A history that does to files and directories what histories do: add,
// change, delete, rename and move them, change a mode, add a link and a
// submodule, copy one directory to a second place, merge a branch, and
// change nothing at all. "repo" in `dir`.
void MakeHistory(const std::string& dir) {
  Shell(dir,
        "git init -q -b main repo && cd repo\n"
        "mkdir -p src lib/deep docs .hidden\n"
        "printf 'int a;\\n// one\\n\\n' > src/a.c\n"
        "printf '#define B 1\\n' > src/b.h\n"
        "printf 'class X {};\\n/* x\\n */\\n' > lib/x.cpp\n"
        "printf 'int deep;\\n' > lib/deep/d.c\n"
        "printf 'not counted\\n' > docs/readme.txt\n"
        "printf 'int hidden;\\n' > .hidden/h.c\n"
        "printf '<?php echo 1; ?>\\n' > src/p.php\n"
        "git add -A && commit add\n"
        "printf 'int a;\\nint a2;\\n' > src/a.c && git add -A && commit change\n"
        "git rm -q src/b.h && commit delete\n"
        "git mv src/a.c src/renamed.c && commit rename\n"
        "git mv lib src/lib && commit 'move a directory'\n"
        "chmod +x src/renamed.c && git add -A && commit mode\n"
        "ln -s src/renamed.c link.c && git add -A && commit link\n"
        "git update-index --add --cacheinfo 160000,$(git rev-parse HEAD),module && commit "
        "submodule\n"
        "cp -r src/lib vendor && mkdir -p vendor2 && cp -r src/lib vendor2/lib && "
        "git add -A && commit 'one tree at three paths'\n"
        "cp src/renamed.c src/same.h && git add -A && commit 'one blob as C and as a header'\n"
        "git checkout -q -b side && printf 'int side;\\n' > src/side.c && git add -A && "
        "commit side\n"
        "printf 'int side2;\\n' >> src/side.c && git add -A && commit side2\n"
        "git checkout -q main && printf '//main\\n' > src/m.js && git add -A && commit main\n"
        "GIT_COMMITTER_DATE=\"$((1767225600 + 40 * 86400)) +0000\" "
        "git merge -q --no-ff -m merge side\n"
        "commit 'nothing changed'\n"
        "printf 'int z;\\n' > src/lib/deep/d.c && git add -A && commit 'change deep'\n");
}

// The option sets every comparison runs with; the patterns leave out one
// copy of a directory at one path only, and names anywhere.
const std::vector<std::vector<std::string>> kOptionSets = {
    {"/s"},
    {},
    {"/s", "/noheader"},
    {"/s", "/exclude:vendor2/lib/", "/exclude:*.php"},
    {"/s", "/exclude:deep"},
    {"/s", "/exclude:/src/lib/x.cpp"},
};

// Runs /history on `path` with `options` on one processor and on all,
// expects the two documents to be the same, and returns it.
std::string HistoryDocument(const std::string& path, const std::vector<std::string>& options,
                            const std::string& range = "") {
  std::string command = "'" + std::string(QUORREL_BINARY) + "' '" + path + "'";
  for (const std::string& option : options) command += " '" + option + "'";
  command += " /f:json '/history" + (range.empty() ? "" : ":" + range) + "'";
  RunResult one = RunProgram("sh", {"-c", "taskset -c 0 " + command});
  RunResult all = RunProgram("sh", {"-c", command});
  EXPECT_EQ(one.status, 0) << command << "\n" << one.err;
  EXPECT_EQ(all.status, 0) << command << "\n" << all.err;
  EXPECT_EQ(one.out, all.out) << command;
  EXPECT_EQ(one.err, all.err) << command;
  return all.out;
}

// Expects every record of the history of `path` over `range` to hold the
// first-parent commits that git lists, and the Global Summary and languages
// of the /git:COMMIT run of its commit.
void ExpectRecordsEqualEachCommit(const std::string& repository, const std::string& path,
                                  const std::vector<std::string>& options,
                                  const std::string& range = "") {
  const std::vector<std::string> commits = Words(Shell(
      repository, "git rev-list --first-parent --reverse " + (range.empty() ? "HEAD" : range)));
  const std::string text = HistoryDocument(path, options, range);
  rapidjson::Document history;
  history.Parse(text.c_str());
  ASSERT_FALSE(history.HasParseError()) << text;
  const rapidjson::Value& records = history["commits"];
  ASSERT_EQ(records.Size(), commits.size()) << text;
  std::string what = path;
  for (const std::string& option : options) what += " " + option;
  for (std::size_t i = 0; i < commits.size(); ++i) {
    const rapidjson::Value& record = records[static_cast<rapidjson::SizeType>(i)];
    EXPECT_EQ(record["commit"].GetString(), commits[i]);
    std::vector<std::string> args = {path};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("/f:json");
    args.push_back("/git:" + commits[i]);
    RunResult run = RunQuorrel(args);
    rapidjson::Document single;
    single.Parse(run.out.c_str());
    if (run.status != 0) {
      // The path did not exist yet: nothing to count.
      EXPECT_NE(run.err.find("is not in the tree"), std::string::npos) << run.err;
      EXPECT_EQ(record["summary"]["files"].GetInt64(), 0) << what;
      continue;
    }
    ASSERT_FALSE(single.HasParseError()) << run.out;
    EXPECT_EQ(JsonText(record["summary"]), JsonText(single["summary"])) << what << " " << i;
    EXPECT_EQ(JsonText(record["languages"]), JsonText(single["languages"])) << what << " " << i;
  }
}

class HistoryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeHistory(dir_.path());
    repo_ = dir_.Join("repo");
  }
  ScopedTempDir dir_;
  std::string repo_;
};

TEST_F(HistoryEndToEnd, EveryRecordEqualsTheRunOfItsCommit) {
  for (const auto& options : kOptionSets) {
    ExpectRecordsEqualEachCommit(repo_, repo_, options);
    ExpectRecordsEqualEachCommit(repo_, repo_ + "/src", options);
  }
  // A range, a file as the path, and a directory that the first commits
  // do not have yet.
  ExpectRecordsEqualEachCommit(repo_, repo_, {"/s"}, "HEAD~5..HEAD~1");
  ExpectRecordsEqualEachCommit(repo_, repo_, {"/s"}, "HEAD~3..");
  ExpectRecordsEqualEachCommit(repo_, repo_, {"/s"}, "side");
  // A start off the main line: what it reaches, along every parent, is cut.
  ExpectRecordsEqualEachCommit(repo_, repo_, {"/s"}, "side~1..HEAD");
  ExpectRecordsEqualEachCommit(repo_, repo_ + "/src/renamed.c", {});
  ExpectRecordsEqualEachCommit(repo_, repo_ + "/vendor", {"/s"});
}

// Under /type each commit is counted by the languages' own rules, binary
// files passed over, as /git:COMMIT counts it with the same /type.
TEST_F(HistoryEndToEnd, UnderTypeEveryRecordEqualsTheRunOfItsCommit) {
  Shell(repo_,
        "printf '#!/usr/bin/env python3\\n\"\"\"Doc.\\n# not a comment\\n\"\"\"\\nx = 1  # c\\n' "
        "> src/tool.py\n"
        "printf 'all:\\n\\t@echo hi # c\\n# only\\n' > Makefile\n"
        "printf 'x = 1\\n\\0binary\\n' > src/data.py\n"
        "git add -A && commit 'scripts'\n"
        "printf 'y = 2\\n' >> src/tool.py && git add -A && commit 'change a script'\n");
  for (const std::vector<std::string>& options : {std::vector<std::string>{"/s", "/type:all"},
                                                  {"/s", "/type:python,c"},
                                                  {"/s", "/type:all", "/exclude:vendor2/lib/"}})
    ExpectRecordsEqualEachCommit(repo_, repo_, options);
  rapidjson::Document history;
  const std::string text = HistoryDocument(repo_, {"/s", "/type:python"});
  history.Parse(text.c_str());
  ASSERT_FALSE(history.HasParseError()) << text;
  const rapidjson::Value& records = history["commits"];
  const rapidjson::Value& last = records[records.Size() - 1];
  // One script, its interpreter line code and its docstring comment; the
  // binary one is not counted.
  EXPECT_EQ(JsonText(last["languages"]),
            "{\"Python\":{\"files\":1,\"bytes\":68,\"characters\":62,\"lines\":6,\"code\":3,"
            "\"directives\":0,\"comments\":2,\"emptyComments\":1,\"empty\":0}}")
      << text;
}

TEST_F(HistoryEndToEnd, BareRepositoriesWithAndWithoutConfig) {
  Shell(dir_.path(),
        "git clone -q --bare repo bare.git && cp -r bare.git noconfig && "
        "rm noconfig/config");
  for (const char* bare : {"bare.git", "noconfig"}) {
    ExpectRecordsEqualEachCommit(repo_, dir_.Join(bare), {"/s"});
    ExpectRecordsEqualEachCommit(repo_, dir_.Join(bare), {"/s", "/exclude:vendor2/lib/"});
  }
  // The tree of a revision reads the same from the copy without config.
  RunResult withConfig = RunQuorrel({dir_.Join("bare.git"), "/s", "/git:HEAD"});
  RunResult withoutConfig = RunQuorrel({dir_.Join("noconfig"), "/s", "/git:HEAD"});
  EXPECT_EQ(withoutConfig.status, 0) << withoutConfig.err;
  EXPECT_EQ(withoutConfig.err, "");
  EXPECT_NE(withConfig.out.find("11 file(s) processed."), std::string::npos) << withConfig.out;
  const std::string heading = "Processing path: ";
  auto withoutRoot = [&](std::string text, const std::string& root) {
    for (std::size_t at; (at = text.find(heading + root)) != std::string::npos;)
      text.erase(at + heading.size(), root.size());
    return text;
  };
  EXPECT_EQ(withoutRoot(withoutConfig.out, dir_.Join("noconfig")),
            withoutRoot(withConfig.out, dir_.Join("bare.git")));
}

// One sub-tree at two paths that a pattern with a "/" treats differently:
// each copy keeps its own totals, whichever was totalled first.
TEST_F(HistoryEndToEnd, OneTreeAtTwoPathsThatPatternsTellApart) {
  rapidjson::Document all, some;
  const std::string allText = HistoryDocument(repo_, {"/s"});
  const std::string someText = HistoryDocument(repo_, {"/s", "/exclude:vendor2/lib/deep"});
  all.Parse(allText.c_str());
  some.Parse(someText.c_str());
  ASSERT_FALSE(all.HasParseError() || some.HasParseError());
  const rapidjson::Value& a = all["commits"];
  const rapidjson::Value& s = some["commits"];
  ASSERT_EQ(a.Size(), s.Size());
  int differing = 0;
  for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
    const std::int64_t left = a[i]["summary"]["files"].GetInt64();
    const std::int64_t right = s[i]["summary"]["files"].GetInt64();
    // From the commit that copies the directory on, its one file below
    // vendor2/lib/deep is left out, and no other.
    EXPECT_TRUE(right == left || right == left - 1) << i;
    differing += right != left;
  }
  EXPECT_EQ(differing, 6);
  ExpectRecordsEqualEachCommit(repo_, repo_, {"/s", "/exclude:vendor2/lib/deep"});
  ExpectRecordsEqualEachCommit(repo_, repo_, {"/s", "/exclude:/src/lib"});
}

struct UsageCase {
  std::vector<std::string> args;  // after the path
  const char* message;
};

TEST_F(HistoryEndToEnd, UsageErrors) {
  ScopedTempDir outside;
  const UsageCase kCases[] = {
      // Two counts of one run.
      {{"/history", "/git"}, "quorrel: /history and /git cannot be combined"},
      {{"/git:HEAD", "/history:HEAD~1"}, "quorrel: /history and /git cannot be combined"},
      // Ranges that name no commit.
      {{"/history:nosuch"}, "quorrel: unknown revision \"nosuch\" in the range \"nosuch\""},
      {{"/history:nosuch..HEAD"}, "quorrel: unknown revision \"nosuch\""},
      {{"/history:HEAD..HEAD"}, "quorrel: the range \"HEAD..HEAD\" of /history names no commit"},
      {{"/history:HEAD^{tree}"},
       "quorrel: \"HEAD^{tree}\" in the range \"HEAD^{tree}\" of /history names no commit"},
      // A page draws one count.
      {{"/history", "/f:html"}, "quorrel: /format:html shows one count, not a history"},
      // Not a line of commits.
      {{"/history:HEAD...side"},
       "quorrel: the range \"HEAD...side\" of /history is a symmetric difference"},
  };
  for (const UsageCase& c : kCases) {
    std::vector<std::string> args = {repo_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunQuorrel(args);
    EXPECT_EQ(r.status, kUsageErrorStatus) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  RunResult notInRepository = RunQuorrel({outside.path(), "/history"});
  EXPECT_EQ(notInRepository.status, kUsageErrorStatus);
  EXPECT_NE(notInRepository.err.find("is not in a git repository"), std::string::npos);
  // The repository's own directory lies outside its working tree.
  RunResult gitDirectory = RunQuorrel({repo_ + "/.git/refs", "/history"});
  EXPECT_EQ(gitDirectory.status, kUsageErrorStatus);
  EXPECT_NE(gitDirectory.err.find("is not in the working tree"), std::string::npos)
      << gitDirectory.err;
}

TEST_F(HistoryEndToEnd, TextAndCsvRecords) {
  Shell(dir_.path(),
        "git init -q -b main small && cd small && printf 'int a; // c\\n\\n#if 1\\n' > a.c && "
        "git add -A && commit one && printf '/* */\\n' > b.h && git add -A && commit two");
  const std::vector<std::string> ids =
      Words(Shell(dir_.Join("small"), "git rev-list --reverse HEAD"));
  RunResult text = RunQuorrel({dir_.Join("small"), "/s", "/hi"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string rule(111, '-');
  EXPECT_EQ(text.out,
            kBanner + "\nHistory of " + dir_.Join("small") + " (HEAD)\n" + rule + "\n" +
                "  Date        Commit            Files       Code  Directives   Comments  "
                "Empty comments      Empty      Total\n" +
                "  2026-01-02  " + ids[0].substr(0, 12) +
                "          1          1           1          0               0          1  "
                "        3\n" +
                "  2026-01-03  " + ids[1].substr(0, 12) +
                "          2          1           1          0               0          2  "
                "        4\n" +
                rule + "\n\n2 commit(s) counted.\n\nDone.\n");
  RunResult csv = RunQuorrel({dir_.Join("small"), "--history=HEAD~1..", "--format=csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "commit,time,files,bytes,characters,lines,code,directives,comments,emptyComments,"
            "empty\r\n" +
                ids[1] + ",2026-01-03T00:00:00Z,2,25,21,4,1,1,0,0,2\r\n");
}

// The shipped schema takes history documents, and only whole ones.
TEST_F(HistoryEndToEnd, SchemaTakesHistoryDocuments) {
  const std::string path = dir_.Join("history.json");
  WriteFile(path, HistoryDocument(repo_, {"/s"}));
  const std::string script = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
validator = jsonschema.Draft202012Validator(schema)
doc = json.load(open(sys.argv[2]))
errors = [e.message for e in validator.iter_errors(doc)]
assert not errors, errors
def refused(change):
    broken = json.loads(json.dumps(doc))
    change(broken)
    return not validator.is_valid(broken)
assert refused(lambda d: d['commits'][0].pop('time'))
assert refused(lambda d: d['commits'][0].update(commit='HEAD'))
assert refused(lambda d: d['commits'][0]['summary'].update(code=-1))
assert refused(lambda d: d['commits'][0]['languages'].update(Cobol={}))
assert refused(lambda d: d.update(summary=d['commits'][0]['summary']))
assert refused(lambda d: d.pop('range'))
assert validator.is_valid(dict(doc, interrupted=True))
print(len(doc['commits']))
)";
  RunResult check = RunProgram(
      "/usr/bin/python3",
      {"-c", script, std::string(QUORREL_SOURCE_DIR) + "/man/quorrel.schema.json", path});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "14\n");
}

// A blob or a tree that cannot be read is reported once, with the first
// commit that holds it, and counts as nothing in every commit; the run goes
// on, and each record still equals its commit's own run.
TEST_F(HistoryEndToEnd, UnreadableObjectsAreReportedOnce) {
  Shell(dir_.path(),
        "git init -q -b main broken && cd broken\n"
        "mkdir -p keep gone && printf 'int lost;\\n' > keep/lost.c && printf 'int k;\\n' > "
        "keep/k.c\n"
        "printf 'int g;\\n' > gone/g.c && git add -A && commit one\n"
        "printf 'int k2;\\n' >> keep/k.c && git add -A && commit two\n"
        "cp keep/lost.c lost-too.c && git add -A && commit three\n"
        "for object in $(git rev-parse HEAD:keep/lost.c HEAD:gone); do\n"
        "  rm -f .git/objects/${object:0:2}/${object:2}\n"
        "done\n");
  const std::string broken = dir_.Join("broken");
  RunResult r = RunQuorrel({broken, "/s", "/f:csv", "/history"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t lost = 0, gone = 0;
  for (std::size_t at = 0; (at = r.err.find(broken + "/keep/lost.c: ", at)) != std::string::npos;
       ++at)
    ++lost;
  for (std::size_t at = 0; (at = r.err.find(broken + "/gone: ", at)) != std::string::npos; ++at)
    ++gone;
  EXPECT_EQ(lost, 1u) << r.err;
  EXPECT_EQ(gone, 1u) << r.err;
  // The copy of the lost blob at another path is the same blob: already
  // reported, never read again.
  EXPECT_EQ(r.err.find("lost-too.c"), std::string::npos) << r.err;
  ExpectRecordsEqualEachCommit(broken, broken, {"/s"});
}

// A shallow clone has no parents below its edge: the history stops there,
// and says so.
TEST_F(HistoryEndToEnd, ShallowHistoryStopsAtItsEdge) {
  Shell(dir_.path(), "git clone -q --depth 3 file://$PWD/repo shallow");
  const std::string shallow = dir_.Join("shallow");
  RunResult r = RunQuorrel({shallow, "/s", "/f:csv", "/history"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string edge = Words(Shell(shallow, "git rev-list --first-parent HEAD | tail -1"))[0];
  EXPECT_EQ(r.err, "quorrel: the history stops at commit " + edge +
                       ": the repository is shallow, and its parents are not in it\n");
  EXPECT_EQ(Words(r.out).size(), 4u) << r.out;
  ExpectRecordsEqualEachCommit(shallow, shallow, {"/s"});
}

// An interrupt stops the run after the commits under way, and the document
// written so far stays whole: JSON closed, and marked; CSV rows whole.
TEST_F(HistoryEndToEnd, AnInterruptLeavesAWholeDocument) {
  // Enough commits for a document far larger than a pipe holds, so the run
  // is still writing when the interrupt comes.
  Shell(dir_.path(),
        "git init -q -b main long && cd long && {\n"
        "for i in $(seq 1 4000); do\n"
        "  printf 'commit refs/heads/main\\ncommitter t <t@t> %d +0000\\ndata 0\\n' $((1767225600 "
        "+ i))\n"
        "  printf 'M 100644 inline f%d.c\\ndata 7\\nint x;\\n\\n' $((i % 50))\n"
        "done; } | git fast-import --quiet");
  const std::string script = R"(
import csv, io, json, signal, subprocess, sys
for form in ('json', 'csv'):
    p = subprocess.Popen([sys.argv[1], sys.argv[2], '/s', '/history', '/f:' + form],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
    # Some records first, then the interrupt.
    first = b''
    while len(first) < 2000:
        piece = p.stdout.read(2000 - len(first))
        # A run that ends before its records fail the test, not hang it.
        assert piece, (p.wait(), p.stderr.read())
        first += piece
    p.send_signal(signal.SIGINT)
    out, err = p.communicate()
    out = first + out
    assert p.returncode == 130, (p.returncode, err)
    assert b'quorrel: interrupted: ' in err, err
    if form == 'json':
        doc = json.loads(out)
        assert doc['interrupted'] is True
        records = doc['commits']
    else:
        text = out.decode()
        assert text.endswith('\r\n') and text.count('\r\n') == text.count('\n'), text[-200:]
        records = list(csv.reader(io.StringIO(text, newline='')))[1:]
        assert all(len(r) == 11 for r in records)
    assert 0 < len(records) < 4000, len(records)
    print(form, 'ok')
)";
  RunResult r = RunProgram("/usr/bin/python3", {"-c", script, QUORREL_BINARY, dir_.Join("long")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "json ok\ncsv ok\n");
}

// On a terminal, standard error shows the commits counted of the range and
// the files read, erased at the end.
TEST_F(HistoryEndToEnd, ProgressLineOnATerminal) {
  RunResult r = RunOnTerminal({repo_, "/s", "/f:csv", "/history"}, "/dev/null");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("b'\\rquorrel: 1 of 14 commits, 5 files read", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("quorrel: 14 of 14 commits, 10 files read"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 5), "\\r' 0") << r.out;
}

}  // namespace
