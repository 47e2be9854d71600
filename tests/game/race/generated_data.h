#pragma once
// The content generator's data sets, made once per test process in a temporary folder
// (removed at exit): the reduced set the tests use and the full set the game ships.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace race_test {

// The track folders the generator makes, with the track slot that races each.
struct GeneratedTrack {
  const char* folder;
  int slot;
};
inline constexpr GeneratedTrack kGeneratedTracks[] = {{"001", 0}, {"002", 1}, {"003", 2}, {"005", 4}};

class GeneratedData {
public:
  // The folder holding the set ("small" or "full"), unpacked as well as packed; made on first use.
  static const std::filesystem::path& Folder(const std::string& set) {
    static GeneratedData data;
    auto found = data.sets_.find(set);
    if (found == data.sets_.end()) found = data.sets_.emplace(set, data.Generate(set)).first;
    return found->second;
  }

private:
  GeneratedData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellor-race-data-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~GeneratedData() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path Generate(const std::string& set) const {
    const std::filesystem::path out = root_ / set;
    const std::string command = std::string(QUELLOR_DATAGEN_BINARY) + " --out '" + out.string() + "' --loose" +
                                (set == "small" ? " --small" : "") + " > /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("datagen failed: " + command);
    return out;
  }

  std::filesystem::path root_;
  std::map<std::string, std::filesystem::path> sets_;
};

}  // namespace race_test
