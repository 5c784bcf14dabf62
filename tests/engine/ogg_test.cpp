#include "engine/ogg.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/helpers.h"
#include "tests/support/vorbis_stream.h"

namespace {

// The page again as another version of Ogg.
std::string OfAnotherVersion(std::string page) {
  page[4] = 1;
  test::MatchOggCheck(page, 0);
  return page;
}

// A file of a thousand chained streams would cost the decoder seconds to open; the run ends
// where the stream after the most it takes would start.
TEST(Ogg, TheRunEndsBeforeOneStreamTooMany) {
  test::TempContentDir content;
  const std::string path = content.content_path("track.ogg");
  if (!test::WriteOgg(path, 200)) GTEST_SKIP() << "oggenc is not installed";
  const std::string track = test::ReadFile(path);
  const std::string page = track.substr(0, test::OggPageSize(track, 0));

  EXPECT_EQ(Ogg::PagesEnd(track), track.size());
  std::string streams;
  for (int i = 0; i < Ogg::kMostStreams + 50; ++i) streams += page;
  EXPECT_EQ(Ogg::PagesEnd(streams), Ogg::kMostStreams * page.size());
  EXPECT_EQ(Ogg::PagesEnd(std::string(100, '\0') + track), 0u);
  EXPECT_EQ(Ogg::PagesEnd(""), 0u);
  EXPECT_EQ(Ogg::PagesEnd(page + page.substr(0, page.size() - 1)), page.size());
  EXPECT_EQ(Ogg::PagesEnd(page + OfAnotherVersion(page)), page.size());
}

}  // namespace
