/*
 * Values named by a backslash-separated key path and a value name are kept as files below the
 * user's config folder, and these tests compare what the store reports with what is on disk. They
 * cover how the path follows from the environment, how reads tell a missing value from one too
 * long or unreadable, and how a write keeps the old value until the new one is complete.
 * UserValueWriter shows the two steps of a write: Stage puts the bytes in a temporary file and
 * Commit moves it into place. Where a test sets no variables itself, the files land in the config
 * folder of its TempWorkDir.
 */
#include "engine/platform/user_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::ReadUserValue;
using platform::UserValueStatus;
using platform::WriteUserValue;
using quellor::test::TempWorkDir;

// The leading "Software" is no part of the path on disk: with kValue this key gives
// Tarnwell/Quellor/Config1 below the config folder.
constexpr const char* kKey = "Software\\Tarnwell\\Quellor";
constexpr const char* kValue = "Config1";

// Sets (or with nullptr removes) one environment variable for the life of the object.
class EnvOverride {
public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the pointer from getenv may not survive the setenv below.
    // An empty optional means that the variable was unset, which is different from set but empty,
    // and the destructor restores whichever it was.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvOverride() {
    if (previous_) setenv(name_.c_str(), previous_->c_str(), 1);
    else unsetenv(name_.c_str());
  }

private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Reads the whole stored value as text, or "<missing>", "<too long>", "<unreadable>".
std::string ReadBack() {
  // The buffer limits what can be read back to 64 bytes; a longer value would show as "<too
  // long>".
  std::array<char, 64> buffer{};
  const platform::UserValueRead read = ReadUserValue(kKey, kValue, buffer.data(), buffer.size());
  switch (read.status) {
    // The text is built from the size reported, since the stored bytes carry no terminating zero.
    case UserValueStatus::Found: return std::string(buffer.data(), read.size);
    case UserValueStatus::Missing: return "<missing>";
    case UserValueStatus::TooLong: return "<too long>";
    case UserValueStatus::Unreadable: return "<unreadable>";
  }
  return "<?>";
}

// The files in a folder, by name.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so names are sorted to be comparable. A dot
  // sorts before letters, which puts temporary files ahead of the value.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UserStore, KeyPathBecomesFoldersUnderTheConfigFolder) {
  TempWorkDir dir;
  const fs::path home = dir.Path() / "home";
  EnvOverride homeVar("HOME", home.c_str());

  struct Case {
    const char* configHome;  // nullptr: unset
    const char* key;
    const char* value;
    std::optional<fs::path> expected;
  };
  const fs::path xdg = dir.Path() / "xdg";
  // "Software" is dropped in any case of letters, but only as the first part: "Tarnwell\\Software"
  // keeps it. An unset, empty or relative XDG_CONFIG_HOME falls back to .config under HOME. An
  // empty part, ".." or a slash in the key or the value name gives no path at all, so a name can't
  // lead out of the folder.
  const Case cases[] = {
      {xdg.c_str(), kKey, kValue, xdg / "Tarnwell/Quellor/Config1"},
      {xdg.c_str(), "SOFTWARE\\Tarnwell\\Quellor", kValue, xdg / "Tarnwell/Quellor/Config1"},
      {xdg.c_str(), "Tarnwell\\Software", "v", xdg / "Tarnwell/Software/v"},
      {nullptr, kKey, kValue, home / ".config/Tarnwell/Quellor/Config1"},
      {"", kKey, kValue, home / ".config/Tarnwell/Quellor/Config1"},
      {"relative/dir", kKey, kValue, home / ".config/Tarnwell/Quellor/Config1"},
      {xdg.c_str(), "Software\\..\\Quellor", kValue, std::nullopt},
      {xdg.c_str(), "Software\\Tarnwell\\\\Quellor", kValue, std::nullopt},
      {xdg.c_str(), "Software\\Tarn/well", kValue, std::nullopt},
      {xdg.c_str(), kKey, "", std::nullopt},
      {xdg.c_str(), kKey, "..", std::nullopt},
      {xdg.c_str(), kKey, "a/b", std::nullopt},
  };
  for (const Case& c : cases) {
    // The override lasts for one round of the loop, so each case starts from the environment the
    // test began with.
    EnvOverride configVar("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(platform::UserValuePath(c.key, c.value), c.expected)
        << (c.configHome ? c.configHome : "(unset)") << " " << c.key << " " << c.value;
  }
}

TEST(UserStore, NoHomeFolderMeansNoValue) {
  TempWorkDir dir;
  EnvOverride configVar("XDG_CONFIG_HOME", nullptr);
  EnvOverride homeVar("HOME", nullptr);
  const char data[] = "abc";
  EXPECT_FALSE(WriteUserValue(kKey, kValue, data, 3));
  // With no folder to look in, a read reports the value as missing, not as unreadable.
  EXPECT_EQ(ReadBack(), "<missing>");
}

TEST(UserStore, WriteCreatesTheFoldersAndReadsBack) {
  TempWorkDir dir;
  EXPECT_EQ(ReadBack(), "<missing>");  // and reading creates nothing
  EXPECT_FALSE(fs::exists(dir.Path() / "config"));

  ASSERT_TRUE(WriteUserValue(kKey, kValue, "first value", 11));
  EXPECT_EQ(dir.ReadFile("config/Tarnwell/Quellor/Config1"), "first value");
  EXPECT_EQ(ReadBack(), "first value");

  ASSERT_TRUE(WriteUserValue(kKey, kValue, "2nd", 3));  // a shorter value replaces it whole
  EXPECT_EQ(ReadBack(), "2nd");
  // The value is alone in its folder after two writes, so neither left its temporary file behind.
  EXPECT_EQ(FilesIn(dir.Path() / "config/Tarnwell/Quellor"), std::vector<std::string>{"Config1"});

  ASSERT_TRUE(WriteUserValue(kKey, kValue, "", 0));
  // A value of no bytes is stored and found with size 0; it is not the same as a missing one.
  EXPECT_EQ(ReadBack(), "");
}

TEST(UserStore, ReadsWhatFitsAndRefusesWhatDoesNot) {
  TempWorkDir dir;
  struct Case { std::string stored; std::size_t capacity; UserValueStatus status; std::size_t size; };
  const Case cases[] = {
      {"12345678", 8, UserValueStatus::Found, 8},
      {"1234", 8, UserValueStatus::Found, 4},
      {"", 8, UserValueStatus::Found, 0},
      {"123456789", 8, UserValueStatus::TooLong, 0},
      {std::string(5000, 'x'), 8, UserValueStatus::TooLong, 0},
  };
  for (const Case& c : cases) {
    dir.WriteFile("config/Tarnwell/Quellor/Config1", c.stored);
    std::array<char, 12> buffer;
    // The buffer is 4 bytes larger than the capacity of 8 passed in, and the filler shows any byte
    // written where none should be.
    buffer.fill('#');
    const platform::UserValueRead read = ReadUserValue(kKey, kValue, buffer.data(), c.capacity);
    EXPECT_EQ(read.status, c.status) << c.stored.size();
    EXPECT_EQ(read.size, c.size) << c.stored.size();
    // For "1234" this is "1234" and eight fillers. For a value of 9 bytes the size is 0 and all
    // twelve fillers remain: a value too long is not delivered in part.
    const std::string expected = c.stored.substr(0, c.size) + std::string(12 - c.size, '#');
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), expected)  // nothing past capacity
        << c.stored.size();
  }
}

TEST(UserStore, AFolderInPlaceOfTheValueIsUnreadable) {
  TempWorkDir dir;
  fs::create_directories(dir.Path() / "config/Tarnwell/Quellor/Config1");
  EXPECT_EQ(ReadBack(), "<unreadable>");
  EXPECT_FALSE(WriteUserValue(kKey, kValue, "x", 1));
}

TEST(UserStore, AFailedWriteLeavesNothingBehind) {
  TempWorkDir dir;
  // A plain file named Tarnwell blocks the folders the key needs. The write must fail without
  // replacing it, and a read through it finds no value, which counts as missing.
  dir.WriteFile("config/Tarnwell", "a file where the key folder should be");
  EXPECT_FALSE(WriteUserValue(kKey, kValue, "value", 5));
  EXPECT_EQ(dir.ReadFile("config/Tarnwell"), "a file where the key folder should be");
  EXPECT_EQ(ReadBack(), "<missing>");
}

TEST(UserStore, AWriteInterruptedBeforeItsRenameKeepsThePreviousValue) {
  TempWorkDir dir;
  const fs::path folder = dir.Path() / "config/Tarnwell/Quellor";
  ASSERT_TRUE(WriteUserValue(kKey, kValue, "previous record", 15));
  {
    // The inner scope ends the writer's life without a Commit, and its destructor removes the
    // staged file.
    platform::UserValueWriter writer(kKey, kValue);
    ASSERT_TRUE(writer.Stage("new record that never lands", 27));
    // The new bytes sit complete in a temporary file beside the value...
    const std::vector<std::string> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].rfind(".Config1.", 0), 0u) << files[0];
    EXPECT_EQ(dir.ReadFile("config/Tarnwell/Quellor/" + files[0]), "new record that never lands");
    // ...while the value itself is untouched.
    EXPECT_EQ(ReadBack(), "previous record");
  }
  EXPECT_EQ(ReadBack(), "previous record");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Config1"});
}

TEST(UserStore, CommitPutsTheStagedValueInPlace) {
  TempWorkDir dir;
  ASSERT_TRUE(WriteUserValue(kKey, kValue, "old", 3));
  // A temporary file left by a crashed earlier run changes nothing.
  dir.WriteFile("config/Tarnwell/Quellor/.Config1.Ab12Cd", "torn");
  platform::UserValueWriter writer(kKey, kValue);
  EXPECT_FALSE(writer.Commit());  // nothing staged yet
  EXPECT_EQ(ReadBack(), "old");
  ASSERT_TRUE(writer.Stage("new", 3));
  ASSERT_TRUE(writer.Commit());
  // A Commit uses up the staged file, so a second one fails until something is staged again, and
  // the value stays as the first one left it.
  EXPECT_FALSE(writer.Commit());  // the staged file is gone
  EXPECT_EQ(ReadBack(), "new");
  // The writer cleans up only its own temporary file; leftovers of other runs are the work of
  // RemoveStaleTemporaries.
  EXPECT_EQ(FilesIn(dir.Path() / "config/Tarnwell/Quellor"),
            (std::vector<std::string>{".Config1.Ab12Cd", "Config1"}));
}

TEST(UserStore, AFailedWriteSaysWhichFileAndWhy) {
  TempWorkDir dir;
  struct Case {
    const char* what;
    const char* blocker;  // a file where a folder or the value should be
    const char* failure;  // the start of what the write says, after the folder's path
  };
  for (const Case& c : {Case{"a file in place of the key folder", "config/Tarnwell", "can't create "},
                        Case{"a folder in place of the value", nullptr, "can't replace "}}) {
    // Each case gets a folder of its own, so the obstacle of the first can't affect the second.
    TempWorkDir each;
    // The folder in place of the value is given another inside it, because a rename can replace an
    // empty folder in some cases but not a filled one.
    if (c.blocker != nullptr) each.WriteFile(c.blocker, "in the way");
    else fs::create_directories(each.Path() / "config/Tarnwell/Quellor/Config1/inside");
    std::string failure;
    EXPECT_FALSE(WriteUserValue(kKey, kValue, "value", 5, &failure)) << c.what;
    // Finding the text at position 0 makes this a check of how the message starts: the failed
    // action, then the folder's path.
    EXPECT_EQ(failure.rfind(c.failure + (each.Path() / "config/Tarnwell/Quellor").string(), 0), 0u)
        << c.what << ": " << failure;
    // The system's reason follows the path.
    EXPECT_GT(failure.size(), failure.rfind(": ") + 2) << failure;
  }
}

TEST(UserStore, StaleTemporariesOfTheValueAreRemovedAndNothingElse) {
  TempWorkDir dir;
  ASSERT_TRUE(WriteUserValue(kKey, kValue, "kept", 4));
  const std::string folder = "config/Tarnwell/Quellor/";
  for (const char* name : {".Config1.Ab12Cd", ".Config1.zzzzzz", ".Config1.short", ".Config2.Ab12Cd", "Config1.Ab12Cd"})
    dir.WriteFile(folder + name, "left over");
  fs::create_directories(dir.Path() / (folder + ".Config1.Folder"));
  // A temporary file is the value's name between dots, then six characters, so two of these match.
  // The others stay: ".Config1.short" has five characters, ".Config2.Ab12Cd" belongs to another
  // value, "Config1.Ab12Cd" lacks the leading dot, and ".Config1.Folder" has the right name but is
  // a folder.
  EXPECT_EQ(platform::RemoveStaleTemporaries(kKey, kValue), 2);
  EXPECT_EQ(FilesIn(dir.Path() / folder), (std::vector<std::string>{".Config1.Folder", ".Config1.short",
                                                                    ".Config2.Ab12Cd", "Config1", "Config1.Ab12Cd"}));
  EXPECT_EQ(ReadBack(), "kept");
  EXPECT_EQ(platform::RemoveStaleTemporaries(kKey, kValue), 0);
}

}  // namespace
