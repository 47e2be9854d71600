#pragma once
// The truck folders a data set holds: the folders under "Data\Cars" on disk and in the
// resource archive, as a command line asking for a truck by folder name can check them.

#include <string>
#include <string_view>
#include <vector>

// The names of the folders under Data\Cars, from the working directory and from the
// archive file at archivePath (which need not exist), sorted, each once (letter case
// ignored; the disk's spelling first).
std::vector<std::string> ListTruckFolders(std::string_view archivePath);

// True when name is one of folders, ignoring letter case as the path resolver does.
bool HasTruckFolder(const std::vector<std::string>& folders, std::string_view name);
