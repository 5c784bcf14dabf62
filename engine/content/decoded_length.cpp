#include "engine/content/decoded_length.h"

#include <algorithm>

namespace {

// The decoder works these out in signed 64 bits, which wrap past their range for a granule position
// far from the count; unsigned sums wrap the same way without undefined behaviour.
int64_t wrapped_difference(int64_t from, int64_t taken) {
  return static_cast<int64_t>(static_cast<uint64_t>(from) - static_cast<uint64_t>(taken));
}

int64_t wrapped_sum(int64_t one, int64_t other) {
  return static_cast<int64_t>(static_cast<uint64_t>(one) + static_cast<uint64_t>(other));
}

}  // namespace

// As vorbis_synthesis_blockin: the first granule position it meets trims the packet's start, or
// its end at the stream's end; later ones trim only the stream's last packet. Either trims no
// more than the packet gives.
int64_t DecodedLength::packet(int64_t frames, int64_t granule, bool ends_stream) {
  if (!start_found_) frames_before_start_ += frames;
  count_ = count_ < 0 ? 0 : count_ + frames;
  int64_t extra = 0;
  if (position_ == -1) {
    if (granule != -1) {
      position_ = granule;
      if (count_ > granule) extra = wrapped_difference(count_, granule);
    }
  } else {
    position_ = wrapped_sum(position_, frames);
    if (granule != -1 && position_ != granule) {
      if (position_ > granule && ends_stream) extra = wrapped_difference(position_, granule);
      position_ = granule;
    }
  }
  const int64_t given = frames - std::min(std::max<int64_t>(extra, 0), frames);
  given_ += given;
  // As _fetch_and_process_packet: a position at the stream's end sets nothing.
  told_ = granule != -1 && !ends_stream ? granule : wrapped_sum(told_, given);
  furthest_told_ = std::max(furthest_told_, told_);
  return given;
}

void DecodedLength::skip() {
  count_ = -1;
  position_ = -1;
}

// As vorbisfile's _initial_pcmoffset and _get_prev_page_serial: the start is the first granule
// position less the frames before it, never below 0; the end is the last page's.
void DecodedLength::page(int64_t granule) {
  last_granule_ = granule;
  if (start_found_ || granule == -1) return;
  start_found_ = true;
  first_granule_ = granule;
  start_ = std::max<int64_t>(0, wrapped_difference(granule, frames_before_start_));
}

int64_t DecodedLength::length() const {
  const int64_t start = start_found_ ? start_ : frames_before_start_;
  return std::max<int64_t>(0, std::max<int64_t>(0, last_granule_) - start);
}
