#include "engine/content/seek_cost.h"

#include "engine/content/content_file.h"

std::string SeekCost::page(int64_t granule) {
  // The decoder takes a position of -1 as none.
  pages_without_granule_ = granule == -1 ? pages_without_granule_ + 1 : 0;
  if (pages_without_granule_ <= ContentBudget::kMostPagesWithoutGranule) return "";
  return std::to_string(pages_without_granule_) +
         " pages in a row have no granule position, more than the " +
         std::to_string(ContentBudget::kMostPagesWithoutGranule) +
         " the decoder may read through at each seek";
}

std::string SeekCost::packet(long bytes) const {
  if (bytes <= ContentBudget::kMostAudioPacketBytes) return "";
  return "an audio packet has " + std::to_string(bytes) + " bytes, more than the " +
         std::to_string(ContentBudget::kMostAudioPacketBytes) +
         " the decoder may gather at each seek";
}
