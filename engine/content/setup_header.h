// What a Vorbis setup header would cost the decoder, read whole before the decoder does: libvorbis
// takes memory for every entry and value of every codebook when it opens a stream, and builds a
// decode map for every residue each time it sets the stream up to play, at its start, at every
// loop and at every change of stream. And whether the decoder takes the header at all: it refuses
// some fields as it opens the stream, and codebooks whose trees it cannot build only as it starts
// to decode, when the music is already playing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SetupHeader {

struct Cost {
  uint64_t entries = 0;  // of the codebooks
  uint64_t values = 0;   // of the codebooks: entries x dimensions
  // A residue's decode map has an entry for every combination of its classifications over the
  // dimensions of its class codebook, and a value for each dimension of each entry.
  uint64_t map_entries = 0;
  uint64_t map_values = 0;
};

// What the stream's audio packets need of the header: whether each mode has long blocks.
struct Modes {
  std::vector<bool> long_blocks;
  // The bits an audio packet names its mode in.
  int bits() const;
};

// Why the setup packet is refused, naming the codebook or residue at fault, or empty when each
// codebook, each residue and all of them together are within ContentBudget; adds what they cost
// to cost and gives the modes. A header that is malformed or cut short is refused with its cause,
// naming the field the decoder would refuse.
// channels is the stream's, which its mappings are read by.
std::string Refusal(const unsigned char* setup, long size, int channels, Cost& cost, Modes& modes);

// Why the setup headers of the streams read so far are refused together, or empty when they are
// within ContentBudget.
std::string TrackRefusal(const Cost& cost, int streams);

}  // namespace SetupHeader
