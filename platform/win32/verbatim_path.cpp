// The "\\?\" form of a path, built here: the system's own full-path function
// turns a name such as "aux.c" into the device "\\.\aux", which is the fault
// this form avoids.
#include "platform/win32/verbatim_path.h"

#include <string_view>
#include <vector>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
  return wide;
}

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Appends the components of `rest` to `root`, folding "." and "..": a
// verbatim path is not folded by the system. ".." never climbs above the root.
std::string Fold(std::string root, std::string_view rest) {
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('\\');
    const std::string_view name = rest.substr(0, slash);
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(name);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) root += '\\';
    root.append(parts[i]);
  }
  return root;
}

}  // namespace

std::wstring VerbatimPath(const char* path) {
  if (path == nullptr || *path == '\0') return std::wstring();
  std::string native = path;
  for (char& c : native)
    if (c == '/') c = '\\';
  const std::string_view p = native;
  if (p.starts_with("\\\\?\\") || p.starts_with("\\\\.\\")) return Widen(p);
  if (p.starts_with("\\\\")) {
    // \\server\share\rest: the server and the share stay as they are.
    std::string_view rest = p.substr(2);
    std::string root = "\\\\?\\UNC\\";
    for (int part = 0; part < 2 && !rest.empty(); ++part) {
      const std::size_t slash = rest.find('\\');
      root.append(rest.substr(0, slash));
      root += '\\';
      rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    return Widen(Fold(root, rest));
  }
  if (p.size() >= 3 && IsDriveLetter(p[0]) && p[1] == ':' && p[2] == '\\')
    return Widen(Fold("\\\\?\\" + native.substr(0, 3), p.substr(3)));

  // A relative path, one relative to a drive's current directory ("C:x") or
  // to the current drive's root ("\x"): the system finds the directory it is
  // relative to, from a form that names no device.
  std::string base;
  std::string_view rest;
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') {
    base = native.substr(0, 2);
    rest = p.substr(2);
  } else if (p.front() == '\\') {
    base = "\\";
    rest = p.substr(1);
  } else {
    base = ".";
    rest = p;
  }
  char full[32768];
  const DWORD length = ::GetFullPathNameA(base.c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return std::wstring();
  const std::string_view qualified(full, length);
  if (!(qualified.size() >= 3 && qualified[1] == ':' && qualified[2] == '\\') &&
      !qualified.starts_with("\\\\"))
    return std::wstring();
  std::string joined(qualified);
  if (joined.back() != '\\') joined += '\\';
  joined.append(rest);
  return VerbatimPath(joined.c_str());
}

bool NarrowName(const wchar_t* name, char* buffer, int size) {
  const int n = ::WideCharToMultiByte(CP_ACP, 0, name, -1, buffer, size, nullptr, nullptr);
  return n > 0;
}

}  // namespace platform::win32
