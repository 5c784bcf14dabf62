#include "engine/content/ogg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  std::string streams;
  for (int i = 0; i < Ogg::kMostStreams + 50; ++i) streams += page;
  const std::string cut = page.substr(0, page.size() - 1);
  const std::string window(Ogg::kFirstPageWindow - 1, 'x');
  struct Case {
    std::string label;
    std::string bytes;
    uint64_t begin;
    uint64_t end;
  };
  const std::vector<Case> cases = {
      {"a track", track, 0, track.size()},
      {"too many streams", streams, 0, Ogg::kMostStreams * page.size()},
      {"bytes before the first page", std::string(100, '\0') + track, 100, 100 + track.size()},
      {"the first page at the window's last byte", window + track, window.size(),
       window.size() + track.size()},
      {"the first page past the window", window + "x" + track, 0, 0},
      {"a page of another version first", OfAnotherVersion(page) + track, page.size(),
       page.size() + track.size()},
      {"nothing", "", 0, 0},
      {"a page cut short after a whole one", page + cut, 0, page.size()},
      {"a page of another version after a whole one", page + OfAnotherVersion(page), 0,
       page.size()},
      {"a page after bytes that are none", page + "x" + page, 0, page.size()},
  };
  for (const Case& c : cases) {
    const Ogg::PageRun run = Ogg::FindPageRun(c.bytes);
    EXPECT_EQ(run.begin, c.begin) << c.label;
    EXPECT_EQ(run.end, c.end) << c.label;
  }
}

}  // namespace
