// A source held in memory, for tests of the walk and the pipeline: a tree
// of directories and files built in a few lines, with the faults a real
// source has (entries it cannot read, listings that fail, files that cannot
// be opened or that throw) placed where a test wants them, and no file system.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "walk/source/source.h"

class CMemorySource : public CSource {
 public:
  // What happens when a file is opened.
  enum class OpenFault {
    kNone,
    kError,       // fails with `errorCode`, or with `errorText` when the code is 0
    kAbsent,      // fails, and the walk passes over it without a word
    kThrow,       // OpenFile throws std::runtime_error
    kThrowOnRead  // opens, and the stream's first read throws
  };

  // Adds the directory `path` ("a/b", separated by '/') and those above it.
  CMemorySource& Directory(const std::string& path) {
    NodeAt(path, true);
    return *this;
  }
  // Adds the file `path` holding `text`, and the directories above it.
  CMemorySource& File(const std::string& path, const std::string& text) {
    NodeAt(path, false).text = text;
    return *this;
  }
  // Makes `path` a second name of the directory `target`: the same
  // directory, as a symbolic link or a second mount makes it.
  CMemorySource& Alias(const std::string& path, const std::string& target) {
    NodeAt(path, true).sameAs = Key(target);
    return *this;
  }
  // Makes the directory `path` one without an identity to compare, as a
  // git tree's directories are: it is walked through every path to it.
  CMemorySource& NoIdentity(const std::string& path) {
    nodes_.at(Key(path)).noId = true;
    return *this;
  }
  // Makes the directory `path` one the source cannot identify.
  CMemorySource& Unidentifiable(const std::string& path) {
    nodes_.at(Key(path)).unidentifiable = true;
    return *this;
  }
  // Lists, in the directory `path`, an entry named `name` (empty: the
  // directory itself) that the source cannot make sense of.
  CMemorySource& BadEntry(const std::string& path, const std::string& name,
                          const std::string& message) {
    nodes_.at(Key(path)).children.push_back({name, false, message});
    return *this;
  }
  // Makes the listing of the directory `path` fail.
  CMemorySource& Unlistable(const std::string& path) {
    nodes_.at(Key(path)).unlistable = true;
    return *this;
  }
  // Makes opening the file `path` go as `fault` says.
  CMemorySource& Fault(const std::string& path, OpenFault fault, int errorCode = 0,
                       const std::string& errorText = "") {
    Node& node = nodes_.at(Key(path));
    node.fault = fault;
    node.errorCode = errorCode;
    node.errorText = errorText;
    return *this;
  }
  // Called with the path of each file as it is opened, on the thread that
  // opens it, before the fault of the file: a test may wait or throw there.
  std::function<void(const std::string&)> onOpen;

  bool FindRoot(const char* path, const CListingVisitor& visit) override {
    const Node* node = Find(path);
    if (node == nullptr) return false;
    CSourceEntry root;
    root.isDirectory = node->directory;
    const std::string key = Key(path);
    const std::string name = key.substr(key.find_last_of('/') + 1);
    if (!node->directory) root.name = name.c_str();
    visit(root);
    return true;
  }

  bool ListDirectory(const char* path, const CEntryKey&, const CListingVisitor& visit) override {
    const Node* node = Find(path);
    if (node == nullptr || !node->directory || node->unlistable) return false;
    CSourceEntry entry;
    for (const char* dot : {".", ".."}) {
      entry.name = dot;
      entry.isDirectory = true;
      visit(entry);
    }
    for (const Child& child : node->children) {
      entry.name = child.name.c_str();
      entry.error = child.error.empty() ? nullptr : child.error.c_str();
      entry.isDirectory = child.directory;
      visit(entry);
    }
    return true;
  }

  bool IdentifyDirectory(const char* path, const CEntryKey&,
                         std::optional<platform::FileIdentity>* id) override {
    const Node* node = Find(path);
    if (node == nullptr || node->unidentifiable) return false;
    if (node->noId) return true;
    platform::FileIdentity identity;
    identity.inode = node->number;
    *id = identity;
    return true;
  }

  std::unique_ptr<CByteStream> OpenFile(const std::string& path, const CEntryKey&,
                                        CReadError* error, bool* absent) override {
    if (onOpen) onOpen(Key(path));
    const Node* node = Find(path.c_str());
    if (node == nullptr || node->directory) {
      error->text = "no such file in the memory source";
      return nullptr;
    }
    switch (node->fault) {
      case OpenFault::kError:
        error->code = node->errorCode;
        error->text = node->errorText;
        return nullptr;
      case OpenFault::kAbsent:
        *absent = true;
        return nullptr;
      case OpenFault::kThrow:
        throw std::runtime_error("opening " + Key(path) + " failed");
      case OpenFault::kThrowOnRead:
      case OpenFault::kNone:
        break;
    }
    return std::make_unique<CTextStream>(node->text, node->fault == OpenFault::kThrowOnRead);
  }

 private:
  struct Child {
    std::string name;
    bool directory = false;
    std::string error;  // set for an entry the source cannot make sense of
  };
  struct Node {
    bool directory = false;
    std::string text;
    std::vector<Child> children;  // in listing order
    std::uint64_t number = 0;     // the identity of a directory
    std::optional<std::string> sameAs;
    bool noId = false;
    bool unidentifiable = false;
    bool unlistable = false;
    OpenFault fault = OpenFault::kNone;
    int errorCode = 0;
    std::string errorText;
  };

  // The bytes of a file, in one piece.
  class CTextStream : public CByteStream {
   public:
    CTextStream(const std::string& text, bool throwOnRead)
        : text_(text), throwOnRead_(throwOnRead) {}
    bool Size(std::int64_t* size) override {
      *size = static_cast<std::int64_t>(text_.size());
      return true;
    }
    std::int64_t Read(char*, std::size_t, const char** data) override {
      if (throwOnRead_) throw std::runtime_error("reading failed");
      if (read_) return 0;
      read_ = true;
      *data = text_.data();
      return static_cast<std::int64_t>(text_.size());
    }
    CReadError LastError() const override { return {}; }

   private:
    std::string text_;
    bool throwOnRead_;
    bool read_ = false;
  };

  // A path as this source keys it: '/'-separated, whatever the platform
  // joined it with, and without a trailing separator.
  static std::string Key(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }

  // The node at `path`, made with the directories above it when missing.
  Node& NodeAt(const std::string& path, bool directory) {
    const std::string key = Key(path);
    auto found = nodes_.find(key);
    if (found != nodes_.end()) return found->second;
    const std::size_t slash = key.find_last_of('/');
    if (slash != std::string::npos) {
      Node& parent = NodeAt(key.substr(0, slash), true);
      parent.children.push_back({key.substr(slash + 1), directory, ""});
    }
    Node& node = nodes_[key];
    node.directory = directory;
    node.number = ++nodesMade_;
    return node;
  }

  // The node at `path`, following aliases; null when there is none.
  const Node* Find(const char* path) const {
    std::string key = Key(path);
    // A path below an alias goes on in its target.
    for (const auto& [name, node] : nodes_) {
      if (!node.sameAs) continue;
      if (key == name || key.compare(0, name.size() + 1, name + "/") == 0)
        key = *node.sameAs + key.substr(name.size());
    }
    auto found = nodes_.find(key);
    return found == nodes_.end() ? nullptr : &found->second;
  }

  std::map<std::string, Node> nodes_;
  std::uint64_t nodesMade_ = 0;
};
