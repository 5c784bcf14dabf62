// Tracks shaped to make the decoder read far more than their sound needs: pages of a stream that
// is not Vorbis where the decoder looks for the track's, and pages of empty packets. Built from a
// track's own pages, renumbered and checked as a muxer would write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The track's pages, one string each.
std::vector<std::string> OggPages(const std::string& bytes);

// The track with a second stream, not Vorbis, multiplexed beside it: its first page after the
// track's first page, and count pages of one byte each after the track's page at the index given
// (counting from 0; past the last: after the last page).
std::string WithForeignPages(const std::string& track, size_t after_page, size_t count);

// The track with count pages of 255 empty packets each after its page at the index given: its
// own stream's pages, at the granule position of the page before them.
std::string WithEmptyPackets(const std::string& track, size_t after_page, size_t count);

}  // namespace test
