/*
 * Splits a text into lines and checks them against the layout rules, returning the first broken
 * rule as a short description or an empty string when none is broken.
 */
#include "tests/support/game_text.h"

namespace test {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // Text after the last break becomes a line, but a text ending in '\n' gives no empty last line,
  // so "a\nb\n" gives {"a", "b"}.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<int> LineLengths(const std::string& text) {
  std::vector<int> lengths;
  for (const std::string& line : Lines(text)) lengths.push_back(static_cast<int>(line.size()));
  return lengths;
}

int Occurrences(const std::string& text, const std::string& word) {
  int count = 0;
  // Searching on from at + 1 counts overlapping matches, so "aa" occurs twice in "aaa".
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

namespace {

std::string SentenceFault(const std::string& line) {
  for (auto at = line.find(". "); at != std::string::npos; at = line.find(". ", at + 1)) {
    // Each ". " needs a second space and then a non-space. ".  X" passes, while ". X", ".   X" and
    // a full stop too near the line's end fail.
    if (at + 3 >= line.size() || line[at + 2] != ' ' || line[at + 3] == ' ') {
      return "not two spaces after the full stop in \"" + line + "\"";
    }
  }
  return "";
}

std::string LineFault(const std::string& line) {
  for (const char c : line) {
    // Where char is signed, bytes of 128 and above read as negative and fail the first comparison.
    if (c < 32 || c > 126) return "a byte outside printable ASCII in \"" + line + "\"";
  }
  if (!line.empty() && (line.front() == ' ' || line.back() == ' ')) {
    return "a space at an end of \"" + line + "\"";
  }
  return SentenceFault(line);
}

}  // namespace

std::string LayoutFault(const std::string& text) {
  for (const std::string& line : Lines(text)) {
    const std::string fault = LineFault(line);
    if (!fault.empty()) return fault;
  }
  return "";
}

}  // namespace test
