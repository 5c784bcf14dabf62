// What the game reads of an Ogg file before the mixer decodes it: the track, from its first page
// to the last page of a stream the decoder plays, with the bytes between its pages that are no
// page to the decoder. The decoder looks for the first page only within its first read, reads
// on past whatever is no page, as its page sync skips it, and would scan whatever follows the
// last page for more; its cost grows with the square of the number of streams chained in a file.
#pragma once

#include <ogg/ogg.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Ogg {

// Far more streams than any track chains; a real chain of that many takes a moment to open.
constexpr int kMostStreams = 1024;

// The decoder's first read: a track whose first page starts past it is none to the decoder.
constexpr uint64_t kFirstPageWindow = 64 * 1024;

// Bytes within a track that the page sync skips, and what checking the false pages among them
// costs it: a false start of a page is checked over the whole size it claims.
struct Junk {
  uint64_t at = 0;
  uint64_t bytes = 0;
  uint64_t checked = 0;
};

// Bytes [begin, end) of a file: the track.
struct PageRun {
  uint64_t begin = 0;
  uint64_t end = 0;
  std::vector<Junk> junk;  // in order, within the track
  // The most that lies between two pages of streams the decoder plays, other streams' pages and
  // junk, weighed as the sync reads and checks it.
  uint64_t longest_foreign = 0;
  // Where the search for pages stopped short of what may be more of the track: past the most that
  // may lie between two pages, the start of what looks like a page of the stream played or of one
  // chained after it; 0 when nothing past there looks like one, or it read the file to its end.
  uint64_t more_pages_at = 0;
  // Whether it stopped past the most that may lie between the pages in all.
  bool over_total = false;
  // Where, after the track, a page starts of a stream whose first page the search never found,
  // lost or failing its check: the decoder takes it for a stream chained on; 0 when none does.
  uint64_t unstarted_page_at = 0;
  bool empty() const { return begin == end; }
};

// The track that starts with the first page found within kFirstPageWindow, whose pages have
// matching checks, up to the last page of a stream the decoder plays before the start of stream
// kMostStreams + 1; empty when no page starts there. Without such a stream, up to the last page.
PageRun FindPageRun(std::string_view bytes);

// What starts as page number of the stream with the serial among bytes that are no page to the
// decoder: a page whose check fails, or of another version. Its segment table tells which
// packets it held.
struct LostPage {
  bool found = false;
  int version = 0;
  std::string_view segments;
};
LostPage FindLostPage(std::string_view junk, int serial, long number);

// The pages of a run FindPageRun found, one after another, read where they lie past its junk:
// each was checked as the run was found.
class RunPages {
 public:
  // The file's bytes, which must outlive the pages.
  RunPages(std::string_view bytes, const PageRun& run);
  // The next page, pointing into the bytes; false at the run's end.
  bool next(ogg_page& page);
  // Where the page next returned starts in the file.
  uint64_t at() const { return at_; }

 private:
  std::string_view bytes_;
  const PageRun& run_;
  uint64_t next_ = 0;
  uint64_t at_ = 0;
  size_t junk_ = 0;
};

}  // namespace Ogg
