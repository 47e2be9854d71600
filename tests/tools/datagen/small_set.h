#pragma once
// The generator's reduced data set (seed 7), made once per test process, with small
// helpers to read its text files.

#include <sstream>
#include <string>
#include <vector>

#include "tools/datagen/generator.h"

namespace datagen::test {

inline const GeneratedData& SmallSet() {
  static const GeneratedData data = Generate(GeneratorOptions{7, true});
  return data;
}

// A generated file's bytes as text; empty when the set lacks the file.
inline std::string TextOf(const DataSet& set, const std::string& path) {
  const DataFile* file = set.Find(path);
  return file ? std::string(file->bytes.begin(), file->bytes.end()) : std::string();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The word at an index of a line (0 is the first), empty past the last.
inline std::string Word(const std::string& line, int index) {
  std::istringstream in(line);
  std::string word;
  for (int i = 0; i <= index; ++i)
    if (!(in >> word)) return {};
  return word;
}

// How often a piece of text occurs in another.
inline int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

}  // namespace datagen::test
