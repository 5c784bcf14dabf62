// Ogg Vorbis streams made on the fly with libogg, whose setup header declares whatever codebooks
// a test asks for: the least of floors, residues, mappings and modes a decoder takes follows
// them, and the audio is a few packets of silence. And pages changed by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Codebook {
  uint32_t entries = 2;  // a power of two: every entry gets the length that makes a whole code
  uint32_t dimensions = 1;
  bool lattice = false;  // with values on a lattice (lookup type 1), else with none
};

// A residue the setup header declares after the codebooks: classified over codebook class_book.
struct Residue {
  uint32_t classifications = 1;
  uint32_t class_book = 0;
};

// The setup header's packet; without residues, one that uses codebook 0 with one
// classification.
std::string VorbisSetup(const std::vector<Codebook>& codebooks,
                        const std::vector<Residue>& residues = {});

// What the identification header says and how much silence follows the headers, in packets of
// short blocks. The packets and block sizes are what a stream of half a second at 44.1 kHz has.
struct StreamShape {
  uint32_t rate = 44100;
  int channels = 1;
  int short_block_log = 8;  // 256 samples
  int long_block_log = 11;
  int packets = 175;
  int packets_per_page = 0;    // 0: as many as a page holds
  int64_t first_granule = -1;  // the first audio page's granule position, if not where it ends
  int64_t last_granule = -1;   // the last page's granule position, if not where the audio ends
  int packet_bytes = 1;        // each audio packet: silence, then zeros the decoder never reads
  int segments_per_page = 0;   // 0: audio pages as libogg makes them; else this many lacing values
};

// The stream's pages: the identification header alone on the first page, a comment header of
// about comment_bytes followed by the comments given, the setup packet as given, then silence;
// several pages where the headers take them.
std::string VorbisStream(const std::string& setup, int serial, size_t comment_bytes = 0,
                         const StreamShape& shape = {},
                         const std::vector<std::string>& comments = {});

// A track of silence about the milliseconds long, at 44.1 kHz in packets of short blocks, which
// the mixer plays as it is.
std::string VorbisSilence(int milliseconds);

// The size of the Ogg page at the position.
size_t OggPageSize(const std::string& bytes, size_t at);

// Makes the check of the Ogg page at the position match its bytes again, once a test has changed
// them.
void MatchOggCheck(std::string& bytes, size_t at);

}  // namespace test
