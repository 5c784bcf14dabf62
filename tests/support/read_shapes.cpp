/*
 * Splits a track into pages by the sizes their headers give and rebuilds it with pages added:
 * one-byte packets of a second stream, or pages of zero-length packets in the track's own stream.
 * Every page built here gets its CRC from MatchOggCheck; WithEmptyPackets first renumbers the
 * later pages with WithPagesLost so the new ones fill the gap.
 */
#include "tests/support/read_shapes.h"

#include <algorithm>

#include "tests/support/vorbis_stream.h"

namespace test {
namespace {

const uint32_t kForeignSerial = 0x7e57;
// A page's segment count is one byte, so 255 is its limit.
const int kMostLacingValues = 255;
const size_t kGranuleAt = 6;
const size_t kSerialAt = 14;
const size_t kSequenceAt = 18;
const char kFirstPage = 0x02;

void PutLittleEndian(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

uint64_t ReadLittleEndian(const std::string& bytes, size_t at, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) {
    value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// Fields in Ogg header order: capture pattern, version 0, flags, granule, serial, sequence, a zero
// CRC set last, segment count, lacing, body.
std::string Page(char flags, uint64_t granule, uint32_t serial, uint32_t sequence,
                 const std::string& lacing, const std::string& body) {
  std::string page = "OggS";
  page += '\0';
  page += flags;
  PutLittleEndian(page, granule, 8);
  PutLittleEndian(page, serial, 4);
  PutLittleEndian(page, sequence, 4);
  PutLittleEndian(page, 0, 4);
  page += static_cast<char>(lacing.size());
  page += lacing + body;
  MatchOggCheck(page, 0);
  return page;
}

// One segment of one byte; the granule equals the sequence number, and page 0 begins the stream.
std::string ForeignPage(uint32_t sequence) {
  return Page(sequence == 0 ? kFirstPage : 0, sequence, kForeignSerial, sequence,
              std::string(1, '\x01'), "x");
}

std::string Joined(const std::vector<std::string>& pages) {
  std::string bytes;
  for (const std::string& page : pages) bytes += page;
  return bytes;
}

}  // namespace

std::vector<std::string> OggPages(const std::string& bytes) {
  std::vector<std::string> pages;
  for (size_t at = 0; at < bytes.size();) {
    const size_t size = OggPageSize(bytes, at);
    pages.push_back(bytes.substr(at, size));
    at += size;
  }
  return pages;
}

std::string WithForeignPages(const std::string& track, size_t after_page, size_t count) {
  const std::vector<std::string> pages = OggPages(track);
  // The foreign stream's first page goes right after the track's first, keeping both beginning
  // pages ahead of any other.
  std::string bytes = pages[0] + ForeignPage(0);
  uint32_t sequence = 1;
  for (size_t i = 1; i < pages.size(); ++i) {
    bytes += pages[i];
    // An index past the end falls to the last page: with five pages, index 9 inserts after page 4.
    if (i != std::min(after_page, pages.size() - 1)) continue;
    for (size_t n = 0; n < count; ++n) bytes += ForeignPage(sequence++);
  }
  return bytes;
}

std::string WithEmptyPackets(const std::string& track, size_t after_page, size_t count) {
  // Pages from after_page + 1 on are first renumbered up by count. Example: if that page's
  // sequence is 2 and count is 3, the new pages are 3, 4 and 5 and the old page 3 becomes 6.
  const std::vector<std::string> pages =
      OggPages(WithPagesLost(track, after_page + 1, static_cast<uint32_t>(count)));
  const std::string& before = pages[after_page];
  const uint64_t granule = ReadLittleEndian(before, kGranuleAt, 8);
  const auto serial = static_cast<uint32_t>(ReadLittleEndian(before, kSerialAt, 4));
  const auto sequence = static_cast<uint32_t>(ReadLittleEndian(before, kSequenceAt, 4));
  const std::string empty_packets(kMostLacingValues, '\0');
  std::vector<std::string> shaped(pages.begin(), pages.begin() + after_page + 1);
  for (size_t n = 0; n < count; ++n) {
    shaped.push_back(
        Page(0, granule, serial, sequence + 1 + static_cast<uint32_t>(n), empty_packets, ""));
  }
  shaped.insert(shaped.end(), pages.begin() + after_page + 1, pages.end());
  return Joined(shaped);
}

}  // namespace test
