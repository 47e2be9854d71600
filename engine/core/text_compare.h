#pragma once
// Letter-case-blind comparisons of names and keys. File names, archive members, settings
// keys and the keys of the text formats compare ASCII letters only, whatever the locale.

#include <cstddef>
#include <string_view>

// c with an ASCII capital turned into its small letter; every other byte as it is.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when a and b are the same text ignoring ASCII letter case. Compared from the end,
// where paths sharing a folder differ, so most mismatches show at the first bytes compared.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = a.size(); i-- > 0;)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// True when text starts with prefix, ignoring ASCII letter case.
constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// True when a line read from a text file (ending at its first NUL) starts with the key,
// ignoring ASCII letter case: the text formats' way of recognising "Key= value" lines.
constexpr bool LineStartsWithKey(const char* line, std::string_view key) {
  for (std::size_t i = 0; i < key.size(); ++i)
    if (line[i] == '\0' || AsciiLower(line[i]) != AsciiLower(key[i])) return false;
  return true;
}
