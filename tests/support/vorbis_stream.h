// Ogg Vorbis streams made on the fly with libogg, whose setup header declares whatever codebooks
// a test asks for: the least of floors, residues, mappings and modes a decoder takes follows
// them, and the audio is a few packets of silence. And pages changed by hand.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct Codebook {
  uint32_t entries = 2;  // a power of two: every entry gets the length that makes a whole code
  uint32_t dimensions = 1;
  bool lattice = false;  // with values on a lattice (lookup type 1), else with none
  // If given, each entry's codeword length in place of entries, 0 for an entry not used (which
  // makes the codebook sparse).
  std::vector<uint32_t> lengths = {};
  bool every_value = false;  // with a value for each dimension of each entry (lookup type 2)
};

// A residue the setup header declares after the codebooks: classified over codebook class_book.
struct Residue {
  uint32_t classifications = 1;
  uint32_t class_book = 0;
  std::vector<uint32_t> stage_books = {};  // the first classification's, one stage each
  uint32_t type = 0;
};

// The rest of the setup header, field by field, so that a test may damage one: one time-domain
// transform, one floor, one mapping and one mode. The defaults are what the decoder takes.
struct SetupFields {
  uint32_t time_type = 0;
  uint32_t floor_type = 1;
  // Floor 1: posts between 0 and 1 << range_bits, in partitions of partition_posts each, all of
  // one class, whose subclass is picked by class_book (-1: the class has one subclass) and coded
  // by subclass_book (-1: none).
  std::vector<uint32_t> posts = {};
  uint32_t partition_posts = 1;
  uint32_t range_bits = 0;
  int class_book = -1;
  int subclass_book = -1;
  // Floor 0.
  uint32_t order = 1;
  uint32_t rate = 1;
  uint32_t bark_map = 1;
  std::vector<uint32_t> floor0_books = {0};
  // The mapping, for a stream of the channels given: with more than one submap, each channel's.
  int channels = 1;
  uint32_t mapping_type = 0;
  uint32_t submaps = 1;
  std::vector<uint32_t> channel_submaps = {};                 // 0 for each channel not given
  std::vector<std::pair<uint32_t, uint32_t>> couplings = {};  // magnitude and angle channels
  uint32_t reserved = 0;
  uint32_t mapping_floor = 0;
  uint32_t mapping_residue = 0;
  // The mode.
  uint32_t window_type = 0;
  uint32_t transform_type = 0;
  uint32_t mode_mapping = 0;
  bool framing = true;
};

// The setup header's packet; without residues, one that uses codebook 0 with one
// classification.
std::string VorbisSetup(const std::vector<Codebook>& codebooks,
                        const std::vector<Residue>& residues = {}, const SetupFields& fields = {});

// What the identification header says and how much silence follows the headers, in packets of
// short blocks. The packets and block sizes are what a stream of half a second at 44.1 kHz has.
struct StreamShape {
  uint32_t rate = 44100;
  int channels = 1;
  int short_block_log = 8;  // 256 samples
  int long_block_log = 11;
  int packets = 175;
  int packets_per_page = 0;        // 0: as many as a page holds
  int64_t first_granule = -1;      // the first audio page's granule position, if not where it ends
  int64_t last_granule = -1;       // the last page's granule position, if not where the audio ends
  bool granules_as_given = false;  // both positions written as they are, even when negative
  int packet_bytes = 1;            // each audio packet: silence, then zeros the decoder never reads
  int segments_per_page = 0;  // 0: audio pages as libogg makes them; else this many lacing values
  // What gives no sound, after the first empty_after audio packets (when segments_per_page is 0):
  // empty packets, 255 to a page, then pages that hold no packet at all, all with the granule
  // position of the page before.
  int empty_after = 1;
  int empty_packets = 0;
  int empty_pages = 0;
  bool passed_by =
      false;  // the empty packets hold a byte that is no audio, which the decoder skips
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

// The bytes with their pages from the one at the index given (counting from 0) on numbered as if
// that many pages more came before it, their checks matched again: lost pages, to the decoder.
std::string WithPagesLost(const std::string& bytes, size_t from_page, uint32_t lost = 1);

// The bytes with the granule position of the page at the index given (counting from 0; the last
// page where the index is past it) set to the one given, the page's check matched again.
std::string WithGranulePosition(const std::string& bytes, size_t page, int64_t granule);

// The pages of a stream that is not Vorbis: its first page, then as many as given of one
// segment of the bytes given (at most 255) each.
std::string NotVorbisStream(int pages, size_t page_bytes, int serial);

// Streams multiplexed as one: their first pages one after another, then the rest of their pages
// in turn, a page of each.
std::string Multiplexed(const std::vector<std::string>& streams);

}  // namespace test
