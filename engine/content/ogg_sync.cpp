#include "engine/content/ogg_sync.h"

#include <cstring>

OggSync::OggSync(const std::string& bytes) {
  ogg_sync_init(&sync_);
  // libogg has no buffer to give for no bytes.
  if (bytes.empty()) return;
  char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync_, static_cast<long>(bytes.size()));
}

OggSync::~OggSync() { ogg_sync_clear(&sync_); }

long OggSync::next(ogg_page& page) { return ogg_sync_pageseek(&sync_, &page); }
