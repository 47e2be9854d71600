#pragma once
// Where the game's data is: a folder holding the resource archive "Vexa.res" or a "Data"
// folder (either in any letter case, as the path resolver matches them).

#include <filesystem>
#include <string>

// True when folder holds "Vexa.res" or a "Data" folder.
bool HoldsGameData(const std::filesystem::path& folder);

// What to tell the player when folder holds no game data at all.
std::string NoGameDataMessage(const std::filesystem::path& folder);
