#include "engine/ogg.h"

#include <array>

#include "engine/bytes.h"

namespace {

const uint64_t kOggPageHeaderBytes = 27;
const uint64_t kOggCrcAt = 22;
const uint64_t kOggSegmentCountAt = 26;
const uint64_t kOggHeaderTypeAt = 5;
const uint8_t kOggFirstPageOfStream = 0x02;
const uint32_t kOggCrcPolynomial = 0x04c11db7;

using OggCrcTable = std::array<uint32_t, 256>;

// Ogg's CRC-32 goes most significant bit first, from 0, with no final inversion.
OggCrcTable ogg_crc_table() {
  OggCrcTable table;
  for (uint32_t byte = 0; byte < table.size(); ++byte) {
    uint32_t crc = byte << 24;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ kOggCrcPolynomial : crc << 1;
    }
    table[byte] = crc;
  }
  return table;
}

// Computed with the page's own CRC field taken as zeros.
bool ogg_crc_matches(const std::string& bytes, uint64_t at, uint64_t end,
                     const OggCrcTable& table) {
  uint32_t crc = 0;
  for (uint64_t i = at; i < end; ++i) {
    const bool in_crc_field = i >= at + kOggCrcAt && i < at + kOggCrcAt + 4;
    const uint8_t byte = in_crc_field ? 0 : static_cast<uint8_t>(bytes[i]);
    crc = crc << 8 ^ table[(crc >> 24) ^ byte];
  }
  return crc == Bytes::LittleEndian32(bytes, at + kOggCrcAt);
}

bool starts_a_stream(const std::string& bytes, uint64_t at) {
  return (Bytes::At(bytes, at + kOggHeaderTypeAt) & kOggFirstPageOfStream) != 0;
}

}  // namespace

namespace Ogg {

// A page whose check does not match is no page to the decoder, which would search it byte by
// byte.
uint64_t PagesEnd(const std::string& bytes) {
  const OggCrcTable table = ogg_crc_table();
  uint64_t at = 0;
  int streams = 0;
  while (Bytes::HasTag(bytes, at, "OggS") && at + kOggPageHeaderBytes <= bytes.size() &&
         bytes[at + 4] == 0) {
    if (starts_a_stream(bytes, at) && ++streams > kMostStreams) break;
    const uint64_t segment_table = at + kOggPageHeaderBytes;
    const uint64_t segments = Bytes::At(bytes, at + kOggSegmentCountAt);
    if (segment_table + segments > bytes.size()) break;
    uint64_t body = 0;
    for (uint64_t i = 0; i < segments; ++i) body += Bytes::At(bytes, segment_table + i);
    const uint64_t end = segment_table + segments + body;
    if (end > bytes.size() || !ogg_crc_matches(bytes, at, end, table)) break;
    at = end;
  }
  return at;
}

}  // namespace Ogg
