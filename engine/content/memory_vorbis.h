// libvorbisfile reading a track from bytes in memory, as the mixer reads it through the game's
// stream: for the checks that ask the decoder itself, and for the benches that time it.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <string_view>

namespace MemoryVorbis {

// Where the decoder reads; it must outlive the file opened over it.
struct Source {
  std::string_view bytes;
  size_t at = 0;
};

// As ov_open_callbacks: 0 once the file is open, to be closed with ov_clear.
int Open(Source& source, OggVorbis_File& file);

}  // namespace MemoryVorbis
