// libogg's page sync over bytes in memory: it finds the pages one after another and takes only
// those whose CRC matches, as the decoder does.
#pragma once

#include <ogg/ogg.h>

#include <string>

class OggSync {
 public:
  explicit OggSync(const std::string& bytes);
  ~OggSync();
  OggSync(const OggSync&) = delete;
  OggSync& operator=(const OggSync&) = delete;

  // As ogg_sync_pageseek: the size of the whole page now at hand, or minus the bytes skipped
  // that start no page; 0 at the end of the bytes. The page lasts until the next call.
  long next(ogg_page& page);

 private:
  ogg_sync_state sync_;
};
