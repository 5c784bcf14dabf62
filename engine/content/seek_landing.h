// Where the decoder's seek lands in a track whose granule positions step back, and what the mixer
// plays from there. libvorbisfile bisects over the pages by their positions, and among positions
// that step back it may land past the sample asked for, even past the end of the loop it seeks
// to: the mixer then seeks again at every read and finds nothing to play. No rule on the
// positions alone foretells where, so the decoder itself is asked, on the bytes the mixer is
// given. That costs an open of the track as the mixer's own: under a millisecond for the game's
// tracks, 64 ms for a stream of the heaviest codebooks the bounds allow.
#pragma once

#include <cstdint>
#include <string_view>

namespace SeekLanding {

// One pass of the mixer's loop, from its seek to the loop's end.
struct Pass {
  bool opens = false;  // the decoder opens the bytes
  bool seeks = false;  // and its seek succeeds
  int64_t landed = 0;  // where the decoder takes itself to be once it has sought
  int64_t frames = 0;  // what the mixer plays before it seeks again, counted up to enough
};

// The decoder's seek to the sample from, then the mixer's reads of up to read_frames each, as
// SDL_mixer 2.6.2 reads them, until the decoder takes itself to be at sample to, the track ends,
// or enough frames are played.
Pass PlayFrom(std::string_view bytes, int64_t from, int64_t to, int read_frames, int64_t enough);

}  // namespace SeekLanding
