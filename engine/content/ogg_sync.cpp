#include "engine/content/ogg_sync.h"

#include <algorithm>
#include <cstring>

namespace {

// Far more than the decoder's reads of 2 KB, for few calls into libogg, which keeps at most a
// page beside a piece.
const size_t kPieceBytes = 64 * 1024;

}  // namespace

OggSync::OggSync(std::string_view bytes) : unread_(bytes) { ogg_sync_init(&sync_); }

OggSync::~OggSync() { ogg_sync_clear(&sync_); }

// libogg wants more bytes until a whole page or what starts none is at hand.
long OggSync::next(ogg_page& page) {
  for (;;) {
    const long size = ogg_sync_pageseek(&sync_, &page);
    if (size != 0 || !hand_on_piece()) return size;
  }
}

// libogg checks a page in its own buffer, and writes into it as it does.
bool OggSync::hand_on_piece() {
  if (unread_.empty()) return false;
  const size_t size = std::min(unread_.size(), kPieceBytes);
  char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(size));
  if (buffer == nullptr) return false;
  std::memcpy(buffer, unread_.data(), size);
  ogg_sync_wrote(&sync_, static_cast<long>(size));
  unread_.remove_prefix(size);
  return true;
}
