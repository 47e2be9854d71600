#pragma once
// Shared pieces of the file-layer tests: a temp folder with its own archive set, and
// helpers that mount fixture bytes and read members back whole.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "tests/support/temp_dir.h"

namespace quellor::test {

// Everything left in t4kFile after its read position.
inline std::string ReadRest(t4kFile* file) {
  std::string content;
  char chunk[97];
  for (std::size_t got; (got = t4kFileRead(chunk, 1, sizeof chunk, file)) > 0;) content.append(chunk, got);
  return content;
}

class ArchiveTest : public ::testing::Test {
protected:
  // Writes bytes as fileName in the temp folder and mounts it into the test's own set.
  int Mount(const std::string& bytes, const char* fileName = "test.res") {
    dir_.WriteFile(fileName, bytes);
    return archives_.Mount(fileName);
  }
  // The whole content of path through the test's set, or nothing when it does not open.
  std::optional<std::string> Content(const char* path) {
    t4kFileHandle file(t4kFileOpen(archives_, path, "rb"));
    if (!file) return std::nullopt;
    return ReadRest(file.get());
  }
  // The log written so far.
  std::string Log() const { return dir_.ReadFile("t4klog.txt"); }

  TempWorkDir dir_;
  ZFileSet archives_;
};

}  // namespace quellor::test
