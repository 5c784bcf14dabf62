/*
 * Weighs seeks in one Ogg Vorbis stream as its audio pages and packets are read in order. page()
 * keeps the current run of pages without a granule position and the longest one, and notes
 * fenceposts; packet() keeps the largest packet. nanoseconds() and reading_nanoseconds() turn
 * these into a seek's cost. LoopRefusal() weighs that cost by how often a loop makes the mixer
 * seek.
 */
#include "engine/content/seek_cost.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_file.h"

std::string SeekCost::page(int64_t granule, long bytes) {
  // A fencepost is kept only while the bytes before the page are within what a seek reads, so the
  // list stays bounded and in stream order.
  if (granule != -1 && audio_bytes_ <= ContentBudget::kSeekReadBytes) {
    fenceposts_.push_back({granule, audio_bytes_});
  }
  audio_bytes_ += bytes;
  // The decoder takes a position of -1 as none.
  pages_without_granule_ = granule == -1 ? pages_without_granule_ + 1 : 0;
  longest_run_ = std::max(longest_run_, pages_without_granule_);
  if (pages_without_granule_ <= ContentBudget::kMostPagesWithoutGranule) return "";
  return std::to_string(pages_without_granule_) +
         " pages in a row have no granule position, more than the " +
         std::to_string(ContentBudget::kMostPagesWithoutGranule) +
         " the decoder may read through at each seek";
}

std::string SeekCost::packet(long bytes) {
  largest_packet_ = std::max(largest_packet_, bytes);
  if (bytes <= ContentBudget::kMostAudioPacketBytes) return "";
  return "an audio packet has " + std::to_string(bytes) + " bytes, more than the " +
         std::to_string(ContentBudget::kMostAudioPacketBytes) +
         " the decoder may gather at each seek";
}

int64_t SeekCost::nanoseconds(int channels, int long_block) const {
  // A fixed cost, plus one term per block sample over all channels, per byte of the largest packet
  // and per page in the longest run.
  return ContentBudget::kSeekNanoseconds +
         static_cast<int64_t>(channels) * long_block *
             ContentBudget::kSeekNanosecondsPerBlockSample +
         largest_packet_ * ContentBudget::kSeekNanosecondsPerPacketByte +
         longest_run_ * ContentBudget::kSeekNanosecondsPerPageWithoutGranule;
}

// The decoder bisects to 64 KB before its guess, and reads every page on from the start of a
// stream shorter than that: at most the bytes before the first page that ends past the sample.
int64_t SeekCost::reading_nanoseconds(int64_t sample) const {
  long long bytes = ContentBudget::kSeekReadBytes;
  for (const Fencepost& post : fenceposts_) {
    // The first fencepost in stream order at or past the sample wins: with fenceposts (1000, 0
    // bytes) and (5000, 4096 bytes), sample 3000 costs 4096 bytes and sample 500 costs none.
    if (post.granule < sample) continue;
    bytes = std::min(bytes, post.bytes_before);
    break;
  }
  return bytes * ContentBudget::kSeekNanosecondsPerByteRead;
}

std::string SeekCost::LoopRefusal(double seconds, int64_t seek_nanoseconds) {
  // A loop of 0.25 seconds seeks 4 times a second; the message rounds up, so 0.3 seconds reports
  // 4.
  const double seeks = 1.0 / seconds;
  const double most = static_cast<double>(ContentBudget::kMostSeekNanosecondsPerSecond);
  if (seeks * static_cast<double>(seek_nanoseconds) <= most) return "";
  return ", and the mixer would seek back " + std::to_string(std::llround(std::ceil(seeks))) +
         " times a second to play it on, which would take it more than a tenth of a core";
}
