// The file system as a source: listings and files through the platform layer.
#include <memory>

#include "engine/file_stream.h"
#include "walk/source/source.h"

namespace {

// Holds no data of its own: each call works from the path it is given, and the entry keys are
// ignored on input and left unset on the entries visited.
class CFileSystemSource : public CSource {
 public:
  bool FindRoot(const char* path, const CListingVisitor& visit) override {
    CSourceEntry root;
    root.isDirectory = platform::PathIsDirectoryA(path);
    if (root.isDirectory) {
      visit(root);
      return true;
    }
    auto data = std::make_unique<platform::WIN32_FIND_DATAA>();
    if (!platform::FindFileEntry(path, data.get())) return false;
    // The name points into `data`, so it is good only until the visit returns.
    root.name = data->cFileName;
    visit(root);
    return true;
  }

  bool ListDirectory(const char* path, const CEntryKey&, const CListingVisitor& visit) override {
    const std::string pattern = JoinWithSeparator(path, "*.*");
    auto data = std::make_unique<platform::WIN32_FIND_DATAA>();
    platform::HANDLE find = platform::FindFirstFileA(pattern.c_str(), data.get());
    if (find == platform::INVALID_HANDLE_VALUE) return false;
    // A visit may raise (an output that fails ends the run from inside the
    // walk): the listing is closed however the loop ends.
    const std::unique_ptr<void, void (*)(void*)> closer(
        find, [](void* handle) { platform::FindClose(static_cast<platform::HANDLE>(handle)); });
    // One entry serves the whole loop, its three fields set anew each round. The next
    // FindNextFileA overwrites the name, so a visitor that keeps it must copy it.
    CSourceEntry entry;
    // FindFirstFileA has already filled `data` with the first entry, so the visit comes before the
    // advance.
    do {
      entry.name = data->cFileName;
      entry.isDirectory = (data->dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.isLink = (data->dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      visit(entry);
    } while (platform::FindNextFileA(find, data.get()));
    return true;
  }

  bool CanListDirectory(const char* path, const CEntryKey&, CReadError* why) override {
    return platform::CanListDirectory(path, &why->code);
  }

  bool IdentifyDirectory(const char* path, const CEntryKey&,
                         std::optional<platform::FileIdentity>* id) override {
    // Filled locally first, so `*id` stays untouched on failure.
    platform::FileIdentity identity;
    if (!platform::GetFileIdentity(path, &identity)) return false;
    *id = identity;
    return true;
  }

  // The error is taken from the stream before it is destroyed on return; the last parameter is
  // never written.
  std::unique_ptr<CByteStream> OpenFile(const std::string& path, const CEntryKey&,
                                        CReadError* error, bool*) override {
    auto file = std::make_unique<CFileStream>();
    if (file->Open(path.c_str())) return file;
    *error = file->LastError();
    return nullptr;
  }
};

}  // namespace

std::string JoinWithSeparator(const char* path, const char* name) {
  std::string joined = path;
  if (joined.empty() || joined.back() != platform::kPathSeparator)
    joined += platform::kPathSeparator;
  return joined + name;
}

CSource& FileSystemSource() {
  // Built on the first call and shared by all callers.
  static CFileSystemSource source;
  return source;
}
