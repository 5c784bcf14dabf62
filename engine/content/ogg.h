// What the game reads of an Ogg file before the mixer decodes it: the run of whole pages that a
// track is. The decoder looks for the first page only within its first read, and would scan
// whatever follows the run for more pages, byte by byte; its cost grows with the square of the
// number of streams chained in a file.
#pragma once

#include <ogg/ogg.h>

#include <cstdint>
#include <string_view>

namespace Ogg {

// Far more streams than any track chains; a real chain of that many takes a moment to open.
constexpr int kMostStreams = 1024;

// The decoder's first read: a track whose first page starts past it is none to the decoder.
constexpr uint64_t kFirstPageWindow = 64 * 1024;

// Bytes [begin, end) of a file.
struct PageRun {
  uint64_t begin = 0;
  uint64_t end = 0;
  bool empty() const { return begin == end; }
};

// The run of whole pages, each with a matching check, that starts with the first page found
// within kFirstPageWindow, up to the start of stream kMostStreams + 1; empty when no page starts
// there. Past the window nothing is searched: the run ends at the first bytes that are no page.
PageRun FindPageRun(std::string_view bytes);

// The pages of a run FindPageRun found, one after another, read where they lie: each was checked
// as the run was found.
class RunPages {
 public:
  // The run's bytes, which must outlive the pages.
  explicit RunPages(std::string_view run) : unread_(run) {}
  // The next page, pointing into the run; false at its end.
  bool next(ogg_page& page);

 private:
  std::string_view unread_;
};

}  // namespace Ogg
