// The totals of a run by directory, kept for a report drawn after the walk:
// memory grows with the number of directories, never with that of files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/languages.h"
#include "engine/line_stats.h"

// One directory with a heading (or the one file of a file path).
struct CDirectoryNode {
  std::string path;  // as in its heading
  int parent = -1;   // the index of the directory it lies in; -1 for a root
  CLineStats own;    // of its own files, their number in `files`
  CLineStats total;  // of its own files and of every directory below it
  // The lines below it, its own files' among them, by language: as far as
  // the last language with files below it, so that a run of many languages
  // keeps no row of zeros per directory.
  std::vector<std::int64_t> languageLines;

  // Returns the language with the most lines below it; LANGUAGE_NONE with none.
  SourceLanguage DominantLanguage() const;
};

// One of the largest files of the run.
struct CLargeFile {
  std::string path;
  SourceLanguage language = LANGUAGE_NONE;
  CLineStats stats;
  std::int64_t sequence = 0;  // its place among the counted files
};

// Collects the directories of a run in walk order, each with its parent,
// and the largest files; Finish sums each directory's tree.
class CDirectoryTree {
 public:
  // Keeps the `largestFileCount` files with the most lines.
  explicit CDirectoryTree(std::size_t largestFileCount) : largestFileCount_(largestFileCount) {}

  // Starts the directory headed `path`: its parent is the nearest directory
  // started before it whose path is a leading part of `path`.
  void DirectoryStarted(const std::string& path);
  // Adds one counted file to the current directory.
  void FileCounted(const std::string& path, SourceLanguage language, const CLineStats& stats);
  // Counts a file of the current directory that could not be counted.
  void FileFailed() { ++failedFiles_; }
  // Adds every directory's totals into those of the directories above it
  // and orders the largest files, most lines first. Called once, at the end.
  void Finish();

  // The directories, in walk order: a parent before its children.
  const std::vector<CDirectoryNode>& nodes() const { return nodes_; }
  // The largest files, most lines first once finished.
  const std::vector<CLargeFile>& largestFiles() const { return largestFiles_; }
  std::int64_t failedFiles() const { return failedFiles_; }

 private:
  std::size_t largestFileCount_;
  std::vector<CDirectoryNode> nodes_;
  // The current directory and those it lies in, innermost last.
  std::vector<int> ancestors_;
  // A heap with the smallest of the kept files on top.
  std::vector<CLargeFile> largestFiles_;
  std::int64_t countedFiles_ = 0;
  std::int64_t failedFiles_ = 0;
};

// True when the path `inner` lies below the directory `outer`.
bool PathIsBelow(const std::string& inner, const std::string& outer);
// Returns the last component of `path`, the name a label shows; `path`
// itself when it has none (a root such as "/").
std::string LastPathComponent(const std::string& path);
