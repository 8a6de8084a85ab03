// Git object ids as keys of the standard library's hash containers.
#pragma once

#include <git2.h>

#include <cstddef>
#include <cstring>
#include <unordered_set>

// An object id is a hash already: its first bytes serve as one.
struct OidHash {
  std::size_t operator()(const git_oid& id) const {
    std::size_t hash;
    std::memcpy(&hash, id.id, sizeof hash);
    return hash;
  }
};
struct OidEqual {
  bool operator()(const git_oid& a, const git_oid& b) const { return git_oid_equal(&a, &b); }
};
using OidSet = std::unordered_set<git_oid, OidHash, OidEqual>;
