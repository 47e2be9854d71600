#pragma once
// Sounds and music are read whole through the file layer before they are decoded.

#include <cstdint>
#include <vector>

// The whole content of the file at path (from disk or the archive), sized by seeking to
// its end; empty when it cannot be opened, sized or read.
std::vector<std::uint8_t> ReadAudioFile(const char* path);
