#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace quellor::test {

TempWorkDir::TempWorkDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quellor-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
  if (const char* home = std::getenv("XDG_CONFIG_HOME")) {
    hadConfigHome_ = true;
    previousConfigHome_ = home;
  }
  // The per-user settings go to the test's own folder, never to the real home.
  setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
}

TempWorkDir::~TempWorkDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  if (hadConfigHome_) setenv("XDG_CONFIG_HOME", previousConfigHome_.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(path_, ignored);
}

void TempWorkDir::WriteFile(std::string_view relativePath, std::string_view bytes) const {
  const std::filesystem::path target = path_ / relativePath;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempWorkDir::ReadFile(std::string_view relativePath) const {
  std::ifstream in(path_ / relativePath, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace quellor::test
