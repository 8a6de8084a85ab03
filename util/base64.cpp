// base64 of RFC 4648, with padding.
#include "util/base64.h"

// Packs three bytes into a 24-bit number and cuts it into four 6-bit indexes into kDigits; a
// remainder of one or two bytes is filled with zero bits and padded.
std::string EncodeBase64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the unsigned casts, bytes from 0x80 up could sign-extend and spoil the higher
    // digits.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    encoded += kDigits[v >> 18];
    encoded += kDigits[(v >> 12) & 63];
    encoded += kDigits[(v >> 6) & 63];
    encoded += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
    encoded += kDigits[v >> 18];
    encoded += kDigits[(v >> 12) & 63];
    // A lone "M" (0x4D) gives indexes 19 and 16, so "TQ==".
    encoded += two ? kDigits[(v >> 6) & 63] : '=';
    encoded += '=';
  }
  return encoded;
}
