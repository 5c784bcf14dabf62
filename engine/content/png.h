// What the game reads of a PNG before it is decoded: its size, and the chunks that its pixels
// need. The decoder would otherwise inflate every compressed text and colour profile, which the
// game never uses, however many a file holds.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace Png {

// The signature every PNG starts with; the chunks follow it.
constexpr size_t kSignatureSize = 8;

// The size in the header, or false with the reason when the bytes do not start as a PNG must:
// the signature, then the header chunk of 13 bytes whose check holds (libpng's words when it
// fails). A size from a header that failed its check would be no size at all.
bool ReadSize(const std::string& png, Uint32& width, Uint32& height, std::string& reason);

// The signature, every critical chunk and the transparency chunk, up to the end chunk. A chunk
// cut short by the end of the file is kept as it stands, for the decoder to refuse.
std::string PixelsOnly(const std::string& png);

// Where the chunk that starts at the position ends: past its check, or at the end of the bytes
// for one cut short there.
size_t ChunkEnd(const std::string& png, size_t at);

}  // namespace Png
