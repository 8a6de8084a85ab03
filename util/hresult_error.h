// The error object for failures inside string handling and output conversion:
// it carries an HRESULT and nothing in the program catches it.
#pragma once

#include <cstdint>
#include <exception>

using HRESULT = std::int32_t;

inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);

// Turns a system error code into an HRESULT as HRESULT_FROM_WIN32 does.
constexpr HRESULT HResultFromWin32(std::uint32_t code) {
  return static_cast<std::int32_t>(code) <= 0 ? static_cast<HRESULT>(code)
                                              : static_cast<HRESULT>((code & 0xFFFF) | 0x80070000u);
}

class CHResultError : public std::exception {
 public:
  explicit CHResultError(HRESULT hr) : hr_(hr) {}
  HRESULT hresult() const { return hr_; }
  const char* what() const noexcept override { return "HRESULT error"; }

 private:
  HRESULT hr_;
};
