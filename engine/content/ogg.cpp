#include "engine/content/ogg.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/content/bytes.h"
#include "engine/content/content_file.h"
#include "engine/content/ogg_sync.h"

namespace {

// A page of another version is no page to the decoder.
const int kOggVersion = 0;
// A page's header up to its segment table, whose size is the header's last byte.
const size_t kPageHeaderBytes = 27;
const size_t kVersionAt = 4;
const size_t kHeaderTypeAt = 5;
const unsigned char kFirstPageFlag = 0x02;
const size_t kSerialAt = 14;
const size_t kPageNumberAt = 18;
const size_t kSegmentCountAt = 26;
const std::string_view kCapture = "OggS";
const std::string_view kVorbisIdentification = "\x01vorbis";
// A lacing value below this ends a packet.
const int kWholeSegment = 255;

bool StartsAPage(std::string_view bytes, size_t at) {
  return bytes.size() >= at + kPageHeaderBytes && bytes.substr(at, kCapture.size()) == kCapture;
}

// The size the page starting at the position claims, 0 when it starts none or its header is cut.
size_t ClaimedSize(std::string_view bytes, size_t at) {
  if (!StartsAPage(bytes, at)) return 0;
  const size_t header = kPageHeaderBytes + Bytes::At(bytes, at + kSegmentCountAt);
  if (bytes.size() < at + header) return 0;
  size_t body = 0;
  for (size_t i = kPageHeaderBytes; i < header; ++i) body += Bytes::At(bytes, at + i);
  return header + body;
}

// Where the first page of the current version starts within the window, or the window's end.
uint64_t FirstPage(OggSync& sync, ogg_page& page, long& size) {
  uint64_t at = 0;
  while (at < Ogg::kFirstPageWindow && (size = sync.next(page)) != 0) {
    if (size > 0 && ogg_page_version(&page) == kOggVersion) return at;
    at += static_cast<uint64_t>(size < 0 ? -size : size);
  }
  return Ogg::kFirstPageWindow;
}

// The decoder picks a stream by its first packet, whole on its first page.
bool StartsVorbis(const ogg_page& page) {
  const std::string_view body(reinterpret_cast<const char*>(page.body),
                              static_cast<size_t>(page.body_len));
  if (body.substr(0, kVorbisIdentification.size()) != kVorbisIdentification) return false;
  const unsigned char* lacing = page.header + kPageHeaderBytes;
  return std::any_of(lacing, lacing + page.header[kSegmentCountAt],
                     [](unsigned char value) { return value < kWholeSegment; });
}

// Streams whose first pages come one after another are played together, and of those the decoder
// plays the first Vorbis stream alone; the next first page after others starts the next group.
class PlayedStream {
 public:
  // Whether the page is of the stream played in its group.
  bool take(const ogg_page& page) {
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page) == 0) {
      among_first_pages_ = false;
      return found_ && serial == serial_;
    }
    if (!among_first_pages_) found_ = false;
    among_first_pages_ = true;
    // A page that claims to start the stream played again still carries its headers.
    if (found_) return serial == serial_;
    found_ = StartsVorbis(page);
    serial_ = serial;
    return found_;
  }
  bool found() const { return found_; }
  int serial() const { return serial_; }

 private:
  bool among_first_pages_ = false;
  bool found_ = false;
  int serial_ = 0;
};

// Reads the track page by page as the sync finds them, weighing what lies between the pages of
// streams played, until the search should stop.
class TrackScan {
 public:
  TrackScan(std::string_view bytes, uint64_t begin) : bytes_(bytes), at_(begin) {
    run_.begin = run_.end = begin;
  }

  // Bytes the sync skipped; false once the search should stop.
  bool skip(uint64_t bytes) {
    const uint64_t checked = ClaimedSize(bytes_, at_);
    if (!run_.junk.empty() && run_.junk.back().at + run_.junk.back().bytes == at_) {
      run_.junk.back().bytes += bytes;
      run_.junk.back().checked += checked;
    } else {
      run_.junk.push_back({at_, bytes, checked});
    }
    at_ += bytes;
    return weigh(bytes + checked);
  }

  bool page(const ogg_page& page, uint64_t size) {
    // libogg's sync takes it, and the decoder passes it by.
    if (ogg_page_version(&page) != kOggVersion) return skip(size);
    if (ogg_page_bos(&page) != 0 && ++streams_ > Ogg::kMostStreams) return false;
    note_unstarted(page);
    const bool played = played_.take(page);
    at_ += size;
    last_page_end_ = at_;
    if (!played) return weigh(size);
    if (played_any_) run_.longest_foreign = std::max(run_.longest_foreign, foreign_);
    played_any_ = true;
    foreign_ = 0;
    run_.end = at_;
    return true;
  }

  Ogg::PageRun run() {
    if (!played_any_) run_.end = last_page_end_;
    while (!run_.junk.empty() && run_.junk.back().at >= run_.end) run_.junk.pop_back();
    if (unstarted_at_ >= run_.end) run_.unstarted_page_at = unstarted_at_;
    return run_;
  }

 private:
  // The first page, once the track has begun, of a stream that never started.
  void note_unstarted(const ogg_page& page) {
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page) != 0) {
      started_.insert(serial);
    } else if (played_any_ && unstarted_at_ == 0 && started_.count(serial) == 0) {
      unstarted_at_ = at_;
    }
  }

  bool weigh(uint64_t weight) {
    foreign_ += weight;
    total_ += weight;
    if (total_ > ContentBudget::kMostTrackForeignBytes) {
      run_.over_total = true;
      return false;
    }
    if (!played_any_ || foreign_ <= ContentBudget::kMostForeignBytes) return true;
    run_.more_pages_at = next_played_start();
    return false;
  }

  // Past the most that may lie between two pages, only a look at what may be another page of the
  // stream played, or the first of a stream chained after it, of the version the decoder reads,
  // tells trailing bytes from a track cut in two; a check would cost as much again.
  uint64_t next_played_start() const {
    for (size_t at = bytes_.find(kCapture, at_); at != std::string_view::npos;
         at = bytes_.find(kCapture, at + 1)) {
      if (!StartsAPage(bytes_, at)) return 0;
      if (Bytes::At(bytes_, at + kVersionAt) != kOggVersion) continue;
      const bool first = (Bytes::At(bytes_, at + kHeaderTypeAt) & kFirstPageFlag) != 0;
      if (first ||
          static_cast<int>(Bytes::LittleEndian32(bytes_, at + kSerialAt)) == played_.serial()) {
        return at;
      }
    }
    return 0;
  }

  std::string_view bytes_;
  Ogg::PageRun run_;
  uint64_t at_;
  uint64_t last_page_end_ = 0;
  uint64_t foreign_ = 0;  // since the last page played
  uint64_t total_ = 0;
  uint64_t unstarted_at_ = 0;
  std::set<int> started_;  // serial numbers
  int streams_ = 0;
  bool played_any_ = false;
  PlayedStream played_;
};

}  // namespace

namespace Ogg {

// A page whose check does not match is no page to the decoder, which skips it as it reads. The
// first page is looked for within the window alone: a file of false starts would otherwise cost
// a check of up to a page for every few bytes.
PageRun FindPageRun(std::string_view bytes) {
  OggSync sync(bytes);
  ogg_page page;
  long size = 0;
  const uint64_t begin = FirstPage(sync, page, size);
  if (begin >= kFirstPageWindow) return {};
  TrackScan scan(bytes, begin);
  while (size != 0 && (size < 0 ? scan.skip(static_cast<uint64_t>(-size))
                                : scan.page(page, static_cast<uint64_t>(size)))) {
    size = sync.next(page);
  }
  return scan.run();
}

LostPage FindLostPage(std::string_view junk, int serial, long number) {
  for (size_t at = junk.find(kCapture); at != std::string_view::npos;
       at = junk.find(kCapture, at + 1)) {
    if (!StartsAPage(junk, at)) break;
    if (static_cast<int>(Bytes::LittleEndian32(junk, at + kSerialAt)) != serial ||
        static_cast<long>(Bytes::LittleEndian32(junk, at + kPageNumberAt)) != number) {
      continue;
    }
    const size_t segments = Bytes::At(junk, at + kSegmentCountAt);
    return {true, static_cast<int>(Bytes::At(junk, at + kVersionAt)),
            junk.substr(at + kPageHeaderBytes, segments)};
  }
  return {};
}

RunPages::RunPages(std::string_view bytes, const PageRun& run)
    : bytes_(bytes), run_(run), next_(run.begin) {}

// libogg only reads the pages it is given.
bool RunPages::next(ogg_page& page) {
  for (; junk_ < run_.junk.size() && run_.junk[junk_].at == next_; ++junk_) {
    next_ += run_.junk[junk_].bytes;
  }
  if (next_ >= run_.end) return false;
  const size_t size = ClaimedSize(bytes_.substr(0, run_.end), next_);
  if (size == 0 || next_ + size > run_.end) return false;
  const size_t header = kPageHeaderBytes + Bytes::At(bytes_, next_ + kSegmentCountAt);
  auto* const start = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes_.data() + next_));
  page = {start, static_cast<long>(header), start + header, static_cast<long>(size - header)};
  at_ = next_;
  next_ += size;
  return true;
}

}  // namespace Ogg
