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

// The setup header's packet.
std::string VorbisSetup(const std::vector<Codebook>& codebooks);

// The stream's pages: the identification header alone on the first page, a comment header of
// about comment_bytes followed by the comments given, the setup packet as given, then silence;
// several pages where the headers take them.
std::string VorbisStream(const std::string& setup, int serial, size_t comment_bytes = 0,
                         const std::vector<std::string>& comments = {});

// The size of the Ogg page at the position.
size_t OggPageSize(const std::string& bytes, size_t at);

// Makes the check of the Ogg page at the position match its bytes again, once a test has changed
// them.
void MatchOggCheck(std::string& bytes, size_t at);

}  // namespace test
