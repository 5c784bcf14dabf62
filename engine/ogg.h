// What the game reads of an Ogg file before the mixer decodes it: the run of whole pages the file
// starts with. The decoder would scan whatever follows for more pages, byte by byte, and its cost
// grows with the square of the number of streams chained in a file.
#pragma once

#include <cstdint>
#include <string>

namespace Ogg {

// Far more streams than any track chains; a real chain of that many takes a moment to open.
constexpr int kMostStreams = 1024;

// The end of the last whole page, with a matching check, of the run that starts the bytes, up to
// the start of stream kMostStreams + 1; 0 when the bytes do not start with a page.
uint64_t PagesEnd(const std::string& bytes);

}  // namespace Ogg
