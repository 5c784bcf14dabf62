// What the codebooks of a Vorbis setup header would cost the decoder to set up, read before it
// does: libvorbis takes memory for every entry and every value of every codebook, and stack for
// every entry of the one it sets up.
#pragma once

#include <cstdint>
#include <string>

namespace Codebooks {

struct Cost {
  uint64_t entries = 0;
  uint64_t values = 0;  // entries x dimensions
};

// Why the codebooks of the setup packet are refused, naming the codebook at fault, or empty when
// each of them and all of them together are within ContentBudget; adds what they cost to cost.
// A codebook that is malformed or cut short is refused with its cause.
std::string Refusal(const unsigned char* setup, long size, Cost& cost);

// Why the codebooks of the streams read so far are refused together, or empty when they are
// within ContentBudget.
std::string TrackRefusal(const Cost& cost, int streams);

}  // namespace Codebooks
