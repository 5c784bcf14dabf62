#include "engine/content/ogg_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The largest packet a page holds alone: 255 segments, the last short of 255.
const size_t kLargestPagePacket = 255 * 255 - 1;

// Pages of one stream, each holding one packet of the size given.
std::string Pages(const std::vector<size_t>& packet_sizes) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, 7);
  std::string pages;
  for (size_t i = 0; i < packet_sizes.size(); ++i) {
    std::string body(packet_sizes[i], static_cast<char>('a' + i));
    ogg_packet packet{reinterpret_cast<unsigned char*>(&body[0]),
                      static_cast<long>(body.size()),
                      i == 0,
                      0,
                      static_cast<ogg_int64_t>(i),
                      static_cast<ogg_int64_t>(i)};
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
      pages.append(reinterpret_cast<char*>(page.header), page.header_len);
      pages.append(reinterpret_cast<char*>(page.body), page.body_len);
    }
  }
  ogg_stream_clear(&stream);
  return pages;
}

// Where each page starts and how long it is, and every byte accounted for.
struct Found {
  std::vector<std::pair<size_t, long>> pages;
  size_t passed = 0;
};

bool operator==(const Found& one, const Found& other) {
  return one.pages == other.pages && one.passed == other.passed;
}

std::ostream& operator<<(std::ostream& out, const Found& found) {
  for (const auto& page : found.pages) out << page.first << "+" << page.second << " ";
  return out << "of " << found.passed;
}

template <typename Next>
Found FindAll(Next next) {
  Found found;
  ogg_page page;
  for (long size; (size = next(page)) != 0;) {
    if (size > 0) found.pages.emplace_back(found.passed, size);
    found.passed += static_cast<size_t>(size < 0 ? -size : size);
  }
  return found;
}

// libogg given the whole file at once.
Found FoundAtOnce(const std::string& bytes) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  if (!bytes.empty()) {
    bytes.copy(ogg_sync_buffer(&sync, static_cast<long>(bytes.size())), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  }
  const Found found = FindAll([&sync](ogg_page& page) { return ogg_sync_pageseek(&sync, &page); });
  ogg_sync_clear(&sync);
  return found;
}

// The bytes are handed to libogg a piece at a time: pages across the pieces' ends, larger than
// a piece's rest, and bytes that are no page longer than a piece are found as in the whole file.
TEST(OggSync, FindsThePagesLiboggFindsInTheWholeFile) {
  const std::string largest = Pages({kLargestPagePacket, kLargestPagePacket, 100});
  const std::string small = Pages({1, 2, 3000, 40});
  std::string false_start = small.substr(0, 64);
  false_start[26] = static_cast<char>(255);  // its segments claim some 60 KB
  const std::vector<std::string> files = {
      largest,
      small,
      std::string(1, 'x') + largest,
      std::string(65535, 'x') + largest + small,
      std::string(70000, 'x') + small + std::string(70000, 'O') + largest,
      false_start + largest,
      small + std::string(200000, '\xFF') + false_start + small,
      largest.substr(0, largest.size() - 1),
      "",
      "OggS",
  };
  for (const std::string& bytes : files) {
    OggSync sync(bytes);
    const Found found = FindAll([&sync](ogg_page& page) { return sync.next(page); });
    EXPECT_EQ(found, FoundAtOnce(bytes)) << bytes.size() << " bytes";
  }
}

}  // namespace
