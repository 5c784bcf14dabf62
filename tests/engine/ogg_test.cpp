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
      {"a page after bytes that are none", page + "x" + page, 0, 2 * page.size() + 1},
  };
  for (const Case& c : cases) {
    const Ogg::PageRun run = Ogg::FindPageRun(c.bytes);
    EXPECT_EQ(run.begin, c.begin) << c.label;
    EXPECT_EQ(run.end, c.end) << c.label;
  }
}

// "OggS" and 0xFF over and over: a false start of a page every 64 bytes, each claiming some 60 KB,
// of another version.
std::string FalsePages(size_t size) {
  const std::string one = "OggS" + std::string(60, '\xFF');
  std::string pages;
  while (pages.size() < size) pages += one;
  return pages;
}

// The track with the bytes given before its page of the index given.
std::string InsertedBefore(const std::string& track, size_t index, const std::string& bytes) {
  size_t at = 0;
  for (size_t i = 0; i < index; ++i) at += test::OggPageSize(track, at);
  return track.substr(0, at) + bytes + track.substr(at);
}

// The decoder's page sync skips what is no page: the track runs on past it to the last page of a
// stream the decoder plays, and what lies between its pages is weighed as the sync reads it. What
// follows its last page is left out, other streams' pages too.
TEST(Ogg, TheTrackRunsToTheLastPageOfAStreamPlayed) {
  const std::string track = test::VorbisSilence(500);
  const size_t second = test::OggPageSize(track, 0);
  const size_t third = second + test::OggPageSize(track, second);
  std::string damaged = track.substr(third, test::OggPageSize(track, third));
  damaged.back() ^= 0x10;
  const std::string other = test::NotVorbisStream(100, 10, 99);
  const size_t other_first = test::OggPageSize(other, 0);
  // Streams multiplexed start together: the other's first page follows the track's.
  const std::string among_other = InsertedBefore(
      InsertedBefore(track, 2, other.substr(other_first)), 1, other.substr(0, other_first));
  struct Case {
    std::string label;
    std::string bytes;
    uint64_t end;
    std::vector<Ogg::Junk> junk;
    uint64_t longest_foreign;
  };
  const std::vector<Case> cases = {
      {"4 KB of zeros between two pages",
       InsertedBefore(track, 2, std::string(4096, '\0')),
       track.size() + 4096,
       {{third, 4096, 0}},
       4096},
      {"a page whose check fails, checked whole",
       InsertedBefore(track, 2, damaged),
       track.size() + damaged.size(),
       {{third, damaged.size(), damaged.size()}},
       2 * damaged.size()},
      {"another stream's pages after the last page",
       InsertedBefore(track, 1, other.substr(0, other_first)) + other.substr(other_first),
       track.size() + other_first,
       {},
       other_first},
      {"another stream's pages between two pages",
       among_other,
       among_other.size(),
       {},
       other.size() - other_first},
      {"another stream's first page before",
       other.substr(0, other_first) + track,
       other_first + track.size(),
       {},
       0},
      {"a chain of another stream after the track", track + other, track.size(), {}, 0},
      {"no Vorbis stream", other + "x", other.size(), {}, 0},
      {"a megabyte of false starts of pages after the last page",
       track + FalsePages(1 << 20),
       track.size(),
       {},
       0},
  };
  for (const Case& c : cases) {
    const Ogg::PageRun run = Ogg::FindPageRun(c.bytes);
    EXPECT_EQ(run.begin, 0u) << c.label;
    EXPECT_EQ(run.end, c.end) << c.label;
    ASSERT_EQ(run.junk.size(), c.junk.size()) << c.label;
    for (size_t i = 0; i < c.junk.size(); ++i) {
      EXPECT_EQ(run.junk[i].at, c.junk[i].at) << c.label;
      EXPECT_EQ(run.junk[i].bytes, c.junk[i].bytes) << c.label;
      EXPECT_EQ(run.junk[i].checked, c.junk[i].checked) << c.label;
    }
    EXPECT_EQ(run.longest_foreign, c.longest_foreign) << c.label;
    EXPECT_EQ(run.more_pages_at, 0u) << c.label;
  }
}

}  // namespace
