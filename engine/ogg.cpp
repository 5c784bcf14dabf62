#include "engine/ogg.h"

#include "engine/ogg_sync.h"

namespace {

// A page of another version is no page to the decoder.
const int kOggVersion = 0;

}  // namespace

namespace Ogg {

// A page whose check does not match is no page to the decoder, which would search it byte by
// byte.
uint64_t PagesEnd(const std::string& bytes) {
  OggSync sync(bytes);
  uint64_t end = 0;
  int streams = 0;
  ogg_page page;
  long size = 0;
  while ((size = sync.next(page)) > 0 && ogg_page_version(&page) == kOggVersion) {
    if (ogg_page_bos(&page) && ++streams > kMostStreams) break;
    end += static_cast<uint64_t>(size);
  }
  return end;
}

}  // namespace Ogg
