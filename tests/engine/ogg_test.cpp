#include "engine/ogg.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <string>

#include "tests/support/helpers.h"

namespace {

// The first page of a real track: the one that starts its stream.
std::string FirstPage(const std::string& track) {
  const size_t segments = static_cast<unsigned char>(track[26]);
  size_t size = 27 + segments;
  for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(track[27 + i]);
  return track.substr(0, size);
}

// The page again as another version of Ogg, with its check made to match.
std::string OfAnotherVersion(std::string page) {
  page[4] = 1;
  const long header = 27 + static_cast<unsigned char>(page[26]);
  ogg_page parts{reinterpret_cast<unsigned char*>(&page[0]), header,
                 reinterpret_cast<unsigned char*>(&page[header]),
                 static_cast<long>(page.size()) - header};
  ogg_page_checksum_set(&parts);
  return page;
}

// A file of a thousand chained streams would cost the decoder seconds to open; the run ends
// where the stream after the most it takes would start.
TEST(Ogg, TheRunEndsBeforeOneStreamTooMany) {
  test::TempContentDir content;
  const std::string path = content.content_path("track.ogg");
  if (!test::WriteOgg(path, 200)) GTEST_SKIP() << "oggenc is not installed";
  const std::string track = test::ReadFile(path);
  const std::string page = FirstPage(track);

  EXPECT_EQ(Ogg::PagesEnd(track), track.size());
  std::string streams;
  for (int i = 0; i < Ogg::kMostStreams + 50; ++i) streams += page;
  EXPECT_EQ(Ogg::PagesEnd(streams), Ogg::kMostStreams * page.size());
  EXPECT_EQ(Ogg::PagesEnd(std::string(100, '\0') + track), 0u);
  EXPECT_EQ(Ogg::PagesEnd(page + page.substr(0, page.size() - 1)), page.size());
  EXPECT_EQ(Ogg::PagesEnd(page + OfAnotherVersion(page)), page.size());
}

}  // namespace
