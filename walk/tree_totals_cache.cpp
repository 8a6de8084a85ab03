// The totals of trees found again by their keys, each listed and each file
// counted once in a run. The rules are the walk's (walk/process_path.cpp):
// what it counts in a tree, this sums.
#include "walk/tree_totals_cache.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/platform.h"
#include "walk/source_language.h"

struct CTreeNode {
  // Until summed: what the directory holds, as walked.
  std::vector<CCountedFile*> files;
  std::vector<CTreeNode*> children;
  // Once summed: the totals of everything below, and each language with
  // files, in the order of the languages.
  bool summed = false;
  CLineStats summary;
  std::vector<std::pair<SourceLanguage, CLineStats>> languages;
  // The longest path the walk joined below the directory, past the length
  // of the directory's own path and its separator; -1 for none.
  std::int64_t deepest = -1;
  // Some path below did not fit, and its entry was reported instead.
  bool cutShort = false;
};

namespace {

std::size_t HashOfKey(const CEntryKey& key) {
  return std::hash<std::uint64_t>()(key.words[0] ^ (key.words[1] * 0x9E3779B97F4A7C15ull) ^
                                    key.words[2]);
}

bool SameKey(const CEntryKey& a, const CEntryKey& b) {
  return std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

// The length of what stands before an entry's name once it is joined to
// `path`: the path and, unless it ends in one, a separator.
std::size_t PrefixLength(const std::string& path) {
  return path.size() + (!path.empty() && path.back() == '/' ? 0 : 1);
}

}  // namespace

bool CTreeTotalsCache::CFileKey::operator==(const CFileKey& other) const {
  return language == other.language && SameKey(object, other.object);
}

std::size_t CTreeTotalsCache::CFileKeyHash::operator()(const CFileKey& key) const {
  return HashOfKey(key.object) + static_cast<std::size_t>(key.language);
}

bool CTreeTotalsCache::CTreeKey::operator==(const CTreeKey& other) const {
  return pathLength == other.pathLength && SameKey(object, other.object) && path == other.path;
}

std::size_t CTreeTotalsCache::CTreeKeyHash::operator()(const CTreeKey& key) const {
  return HashOfKey(key.object) ^ std::hash<std::string>()(key.path) ^ key.pathLength;
}

CTreeTotalsCache::CTreeTotalsCache(CSource& source, const CExcludeList& excludes, bool subdirs)
    : source_(source),
      excludes_(excludes),
      subdirs_(subdirs),
      pathPatterns_(excludes.MatchesWholePaths()) {}

CTreeTotalsCache::~CTreeTotalsCache() = default;

CTreePlan CTreeTotalsCache::Plan(const std::string& path, const CSourceEntry& root,
                                 CTreePlanEvents& events) {
  CTreePlan plan;
  if (root.error) {
    events.EntryFailed(root.name[0] ? JoinWithSeparator(path.c_str(), root.name) : path,
                       root.error);
    return plan;
  }
  if (root.isDirectory) {
    plan.tree = PlanDirectory(path, root.key, events);
    return plan;
  }
  // A file named as the path is counted whatever the patterns say, as the
  // walk counts it.
  const SourceLanguage language = FindSourceLanguage(root.name);
  if (language != LANGUAGE_NONE)
    plan.file = FileOf(
        root.key, language, root.name, [&](const char*) { return path; }, events);
  return plan;
}

CTreeNode* CTreeTotalsCache::PlanDirectory(const std::string& path, const CEntryKey& key,
                                           CTreePlanEvents& events) {
  const std::size_t prefix = PrefixLength(path);
  CTreeKey treeKey{key, pathPatterns_ ? relativePath_ : std::string(), 0};
  auto found = trees_.find(treeKey);
  if (found != trees_.end() &&
      prefix + found->second->deepest < static_cast<std::int64_t>(platform::MAX_PATH))
    return found->second;
  // Where it does not fit, the tree may have been walked at this very
  // length before.
  treeKey.pathLength = prefix;
  found = trees_.find(treeKey);
  if (found != trees_.end()) return found->second;
  CTreeNode* node = ListDirectory(path, key, events);
  if (!node->cutShort) treeKey.pathLength = 0;
  trees_.insert_or_assign(std::move(treeKey), node);
  return node;
}

CTreeNode* CTreeTotalsCache::ListDirectory(const std::string& path, const CEntryKey& key,
                                           CTreePlanEvents& events) {
  nodes_.push_back(std::make_unique<CTreeNode>());
  CTreeNode* node = nodes_.back().get();
  const std::int64_t prefix = static_cast<std::int64_t>(PrefixLength(path));
  auto buffer = std::make_unique<char[]>(platform::MAX_PATH);
  // Tells whether `path` joined with `name` fits, as the walk joins them
  // (the names of a listing hold no separator and are never "." or ".."),
  // without building the path: most entries need none. A path that does
  // not fit is reported in the entry's place.
  auto fits = [&](const char* name) {
    const std::int64_t length = static_cast<std::int64_t>(std::strlen(name));
    if (prefix + length < static_cast<std::int64_t>(platform::MAX_PATH)) {
      node->deepest = std::max(node->deepest, length);
      return true;
    }
    node->cutShort = true;
    std::string joined = JoinWithSeparator(path.c_str(), name);
    joined.resize(std::min(joined.size(), platform::MAX_PATH - 1));
    events.EntryFailed(joined, "File name too long");
    return false;
  };
  // Puts the joined path into the buffer, for an entry that needs it.
  auto join = [&](const char* name) {
    std::strcpy(buffer.get(), path.c_str());
    platform::PathAppendA(buffer.get(), name);
    return buffer.get();
  };
  struct CSubdirectory {
    std::string name;
    std::string path;
    CEntryKey key;
  };
  std::vector<CSubdirectory> subdirectories;
  source_.ListDirectoryInAnyOrder(path.c_str(), key, [&](const CSourceEntry& entry) {
    if (entry.error) {
      events.EntryFailed(
          entry.name[0] ? JoinWithSeparator(path.c_str(), entry.name) : std::string(path),
          entry.error);
      return;
    }
    if (entry.isDirectory) {
      if (subdirs_ && entry.name[0] != '.' && !excludes_.Excludes(entry.name, true) &&
          fits(entry.name))
        subdirectories.push_back({entry.name, join(entry.name), entry.key});
      return;
    }
    const SourceLanguage language = FindSourceLanguage(entry.name);
    if (language == LANGUAGE_NONE || excludes_.Excludes(entry.name, false) || !fits(entry.name))
      return;
    node->files.push_back(FileOf(entry.key, language, entry.name, join, events));
  });
  for (const CSubdirectory& subdirectory : subdirectories) {
    excludes_.Enter(subdirectory.name.c_str());
    const std::size_t length = relativePath_.size();
    if (pathPatterns_) relativePath_ += (length ? "/" : "") + subdirectory.name;
    CTreeNode* child = PlanDirectory(subdirectory.path, subdirectory.key, events);
    relativePath_.resize(length);
    excludes_.Leave();
    node->children.push_back(child);
    node->cutShort = node->cutShort || child->cutShort;
    if (child->deepest >= 0)
      node->deepest = std::max(
          node->deepest, static_cast<std::int64_t>(subdirectory.name.size() + 1) + child->deepest);
  }
  return node;
}

template <typename Join>
CCountedFile* CTreeTotalsCache::FileOf(const CEntryKey& key, SourceLanguage language,
                                       const char* name, const Join& join,
                                       CTreePlanEvents& events) {
  auto [slot, added] = fileIndex_.try_emplace(CFileKey{key, language}, nullptr);
  if (!added) return slot->second;
  files_.emplace_back();
  CCountedFile* file = &files_.back();
  file->language = language;
  slot->second = file;
  events.CountFile(file, join(name), name, key);
  return file;
}

// The totals of `language` in `totals`, which grow to hold it: a node's
// totals take only the languages below it.
static CLineStats& LanguageTotals(CRunTotals* totals, SourceLanguage language) {
  const auto index = static_cast<std::size_t>(language);
  if (totals->languages.size() <= index) totals->languages.resize(index + 1);
  return totals->languages[index];
}

void CTreeTotalsCache::Sum(const CTreePlan& plan, CRunTotals* totals) {
  if (plan.file && plan.file->counted) {
    for (CLineStats* total : {&totals->summary, &LanguageTotals(totals, plan.file->language)}) {
      ++total->files;
      AddStats(*total, plan.file->stats);
    }
  }
  if (!plan.tree) return;
  SumNode(plan.tree);
  totals->summary.files += plan.tree->summary.files;
  AddStats(totals->summary, plan.tree->summary);
  for (const auto& [language, stats] : plan.tree->languages) {
    CLineStats& languageTotals = LanguageTotals(totals, language);
    languageTotals.files += stats.files;
    AddStats(languageTotals, stats);
  }
}

// The depth of the recursion is bounded by the length of a path: each
// level adds a name and a separator to it.
void CTreeTotalsCache::SumNode(CTreeNode* node) {
  if (node->summed) return;
  CRunTotals totals;
  for (CCountedFile* file : node->files) Sum(CTreePlan{nullptr, file}, &totals);
  for (CTreeNode* child : node->children) Sum(CTreePlan{child, nullptr}, &totals);
  node->summary = totals.summary;
  for (std::size_t language = 0; language < totals.languages.size(); ++language)
    if (totals.languages[language].files != 0)
      node->languages.emplace_back(static_cast<SourceLanguage>(language),
                                   totals.languages[language]);
  // What was walked is no longer needed: the totals stand for it.
  node->files = {};
  node->children = {};
  node->summed = true;
}
