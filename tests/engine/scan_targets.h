// Runs a test once for every way the reader can take its lines: the plain
// pass, and the SIMD pass on each instruction set this processor has.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/scan_lines.h"

// "plain", then the names of ScanLinesTargets().
inline std::vector<std::string> AllScanPasses() {
  std::vector<std::string> passes{"plain"};
  for (const std::string& target : ScanLinesTargets())
    if (target != "plain") passes.push_back(target);
  return passes;
}

// Makes ScanLines run on the instruction set a test is given, and puts it
// back afterwards.
class CScanPass {
 public:
  explicit CScanPass(const std::string& pass) : plain_(pass == "plain") {
    if (!plain_) {
      EXPECT_TRUE(SetScanLinesTarget(pass)) << pass;
      EXPECT_EQ(ScanLinesTarget(), pass);
    }
  }
  ~CScanPass() {
    if (!plain_) SetScanLinesTarget("");
  }
  CScanPass(const CScanPass&) = delete;
  CScanPass& operator=(const CScanPass&) = delete;

  // The pass a CTextCounter is to use.
  ScanLinesFunction function() const { return plain_ ? ScanLinesPlain : ScanLines; }

 private:
  bool plain_;
};

// A test parameter name that GoogleTest accepts.
inline std::string PassName(const std::string& pass) {
  std::string name = pass;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
