#pragma once
// Where the game's data is: a folder holding the resource archive "Vexa.res" or a "Data"
// folder (either in any letter case, as the path resolver matches them). The game runs
// in the folder --dir names; without it, in the working directory when that holds data;
// otherwise in the installed data folder: the one $QUELLOR_DATA_DIR names, else the one
// compiled in (found beside the program as installed, then at the configured path).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The environment variable that names an installed data folder.
inline constexpr const char* kDataDirVariable = "QUELLOR_DATA_DIR";

// True when folder holds "Vexa.res" or a "Data" folder.
bool HoldsGameData(const std::filesystem::path& folder);

// What to tell the player when none of the folders holds any game data.
std::string NoGameDataMessage(const std::vector<std::filesystem::path>& folders);

// The folder the game is to run in, and how it was found.
struct DataFolderChoice {
  std::filesystem::path folder;  // empty when no folder holds data
  bool installed = false;        // the installed data folder: shared, never written
  std::string message;           // without a folder: which folders lack data
};

// Chooses the folder: the working directory (where --dir has already moved), then
// installedFolders in order (none after --dir).
DataFolderChoice ChooseDataFolder(const std::vector<std::filesystem::path>& installedFolders);

// The installed data folders this program looks in: $QUELLOR_DATA_DIR when set (and
// nothing else then), else the compiled-in folder beside the program and at its
// configured absolute path.
std::vector<std::filesystem::path> InstalledDataFolders();
