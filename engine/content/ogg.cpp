#include "engine/content/ogg.h"

#include "engine/content/ogg_sync.h"

namespace {

// A page of another version is no page to the decoder.
const int kOggVersion = 0;
// A page's header up to its segment table, whose size is the header's last byte.
const size_t kPageHeaderBytes = 27;
const size_t kSegmentCountAt = 26;

size_t ByteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Where the first page of the current version starts within the window, or the window's end.
uint64_t FirstPage(OggSync& sync, ogg_page& page, long& size) {
  uint64_t at = 0;
  while (at < Ogg::kFirstPageWindow && (size = sync.next(page)) != 0) {
    if (size > 0 && ogg_page_version(&page) == kOggVersion) return at;
    at += static_cast<uint64_t>(size < 0 ? -size : size);
  }
  return Ogg::kFirstPageWindow;
}

}  // namespace

namespace Ogg {

// A page whose check does not match is no page to the decoder. Only the window is searched: a
// file of false starts would otherwise cost a check of up to a page for every few bytes.
PageRun FindPageRun(std::string_view bytes) {
  OggSync sync(bytes);
  ogg_page page;
  long size = 0;
  const uint64_t begin = FirstPage(sync, page, size);
  if (begin >= kFirstPageWindow) return {};
  uint64_t end = begin;
  int streams = 0;
  do {
    if (ogg_page_bos(&page) && ++streams > kMostStreams) break;
    end += static_cast<uint64_t>(size);
  } while ((size = sync.next(page)) > 0 && ogg_page_version(&page) == kOggVersion);
  return {begin, end};
}

// libogg only reads the pages it is given.
bool RunPages::next(ogg_page& page) {
  if (unread_.size() < kPageHeaderBytes) return false;
  const size_t header = kPageHeaderBytes + ByteAt(unread_, kSegmentCountAt);
  if (unread_.size() < header) return false;
  size_t body = 0;
  for (size_t at = kPageHeaderBytes; at < header; ++at) body += ByteAt(unread_, at);
  if (unread_.size() < header + body) return false;
  auto* const start = reinterpret_cast<unsigned char*>(const_cast<char*>(unread_.data()));
  page = {start, static_cast<long>(header), start + header, static_cast<long>(body)};
  unread_.remove_prefix(header + body);
  return true;
}

}  // namespace Ogg
