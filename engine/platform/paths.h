#pragma once
// The path resolver: the game names files the Windows way ("Data\Tracks\001\world.dat",
// "DATA\Objects\objects.mat") and expects the file system to ignore letter case. Every
// disk open, existence test and write goes through here.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Backslashes become slashes; each component that does not exist with its exact name is
// matched case-insensitively against its folder. Components that match nothing are kept
// as written, so an open of the result fails and a write creates the name as given.
std::string ResolvePath(std::string_view gamePath);

// fopen of the resolved path. Mode letters the C library ignores ("rt") are fine.
std::FILE* OpenFile(std::string_view gamePath, const char* mode);

// True when the resolved path names an existing file or folder.
bool PathExists(std::string_view gamePath);

// The folder holding the running program's executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

}  // namespace platform
