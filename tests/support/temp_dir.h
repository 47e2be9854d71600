#pragma once
// A temporary working folder for one test: created fresh, made the working
// directory (so t4klog.txt, screenshots and Config1 land inside it), and
// removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

namespace quellor::test {

class TempWorkDir {
public:
  TempWorkDir();
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  // The folder's absolute path.
  const std::filesystem::path& Path() const { return path_; }
  // Writes bytes to a file below the folder, creating its parent folders.
  void WriteFile(std::string_view relativePath, std::string_view bytes) const;
  // Reads a whole file below the folder; empty when it is missing.
  std::string ReadFile(std::string_view relativePath) const;

private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  std::string previousConfigHome_;
  bool hadConfigHome_ = false;
};

}  // namespace quellor::test
