// Checks for the game's fixed texts: their lines, the names in them, and the layout rules that
// every text keeps (printable ASCII, no space at either end of a line, two spaces between
// sentences inside a line).
#pragma once

#include <string>
#include <vector>

namespace test {

// The lines of a text, without their line breaks; text after the last break is a line too.
std::vector<std::string> Lines(const std::string& text);

// The lengths of Lines(text).
std::vector<int> LineLengths(const std::string& text);

// How often a word occurs in a text, possessives included ("Nessa's" counts for "Nessa").
int Occurrences(const std::string& text, const std::string& word);

// The first broken layout rule as a short description, or empty when the text keeps them all.
std::string LayoutFault(const std::string& text);

}  // namespace test
