// libogg's page sync over bytes in memory: it finds the pages one after another and takes only
// those whose CRC matches, as the decoder does. libogg is handed the bytes a piece at a time, as
// the decoder reads them, so that its buffer stays small whatever the size of the file.
#pragma once

#include <ogg/ogg.h>

#include <string_view>

class OggSync {
 public:
  // The bytes are read in place and must outlive the sync.
  explicit OggSync(std::string_view bytes);
  ~OggSync();
  OggSync(const OggSync&) = delete;
  OggSync& operator=(const OggSync&) = delete;

  // As ogg_sync_pageseek: the size of the whole page now at hand, or minus the bytes skipped
  // that start no page; 0 at the end of the bytes. The page lasts until the next call.
  long next(ogg_page& page);

 private:
  bool hand_on_piece();

  ogg_sync_state sync_;
  std::string_view unread_;
};
