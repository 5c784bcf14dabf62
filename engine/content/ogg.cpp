#include "engine/content/ogg.h"

#include "engine/content/ogg_sync.h"

namespace {

// A page of another version is no page to the decoder.
const int kOggVersion = 0;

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

}  // namespace Ogg
