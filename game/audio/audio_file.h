#pragma once
// Sounds and music are read whole through the file layer before they are decoded.

#include <cstdint>
#include <vector>

class t4kBadData;

// The whole content of the file at path (from disk or the archive), sized by seeking to
// its end; empty when it cannot be opened, sized or read. A file that opens but yields no
// bytes is noted on the report when one is given (a missing one is logged by the file
// layer).
std::vector<std::uint8_t> ReadAudioFile(const char* path, t4kBadData* report = nullptr);
