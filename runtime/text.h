// Texts inside the program are code page 437 byte strings.
#pragma once
#include <string>
#include <string_view>

using Text = std::string;

// Letter case is that of A to Z alone: every other byte, the letters of
// code page 437 above 127 among them, stays as it is, whatever the locale.
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline Text upperCase(std::string_view text) {
  Text upper(text);
  for (char& c : upper) c = upperCase(c);
  return upper;
}
inline Text lowerCase(std::string_view text) {
  Text lower(text);
  for (char& c : lower) c = lowerCase(c);
  return lower;
}

// Equal but for the letter case; every other byte must match exactly.
inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  return true;
}

// A text from UTF-8 source to CP437 bytes ("┌─┐" becomes 218 196 191).
// Characters with no CP437 form are dropped.
Text cp437(const char* utf8);
inline Text cp437(const std::string& utf8) { return cp437(utf8.c_str()); }

// One CP437 byte as the Unicode character it shows (0-31 and 127 as their PC
// glyphs, not as control characters).
char32_t cp437ToUnicode(unsigned char byte);
// The CP437 byte of a Unicode character, or -1 when CP437 has none.
int unicodeToCp437(char32_t ch);
// Appends the UTF-8 form of a Unicode character.
void appendUtf8(std::string& out, char32_t ch);
