// What setting a stream up to play costs the decoder: its two transforms and a buffer of a long
// block for each channel, built afresh at every change of stream as a chain plays and loops.
#pragma once

#include <cstdint>
#include <string>

namespace StreamSetup {

// What a stream of a chain says of itself: its sound, its blocks and the samples it plays.
struct Stream {
  long rate = 0;
  int channels = 0;
  int short_block = 0;
  int long_block = 0;
  int64_t samples = 0;
};

// Why the stream of a chain numbered so is refused: it plays too briefly for what setting it up
// each time costs; empty when it is not.
std::string Refusal(int number, const Stream& stream);

}  // namespace StreamSetup
