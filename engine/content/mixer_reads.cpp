#include "engine/content/mixer_reads.h"

#include <algorithm>

namespace {

// The resampler's filter reaches this many frames either side at the lower rate.
const uint64_t kResamplerReach = 512;

// What SDL's resampler holds back, in frames of the stream.
uint64_t resampler_padding(long rate, int device_rate) {
  const uint64_t in = static_cast<uint64_t>(rate);
  const uint64_t out = static_cast<uint64_t>(device_rate);
  if (in == out) return 0;
  if (in < out) return kResamplerReach;
  return (kResamplerReach * in + out - 1) / out;
}

}  // namespace

MixerReads::MixerReads(int device_rate, int chunk_frames)
    : device_rate_(device_rate), chunk_frames_(static_cast<uint64_t>(std::max(chunk_frames, 1))) {}

void MixerReads::start_stream(long rate, int channels) {
  if (rate == rate_ && channels == channels_) return;
  rate_ = rate;
  channels_ = channels;
  padding_ = resampler_padding(rate, device_rate_);
  staged_ = 0;
  first_run_ = true;
}

// A read takes what one packet decoded, up to a chunk, so a long packet takes several.
void MixerReads::packet(uint64_t frames) {
  while (frames > 0) {
    const uint64_t taken = std::min(frames, chunk_frames_);
    read(taken);
    frames -= taken;
  }
}

// The read that finds the end gives nothing, and the seek starts the decoder afresh.
void MixerReads::wrap() {
  ++waiting_;
  longest_wait_ = std::max(longest_wait_, waiting_);
}

void MixerReads::read(uint64_t frames) {
  ++waiting_;
  longest_wait_ = std::max(longest_wait_, waiting_);
  if (put(frames)) waiting_ = 0;
}

// Whether the frames put into the resampler bring sound out of it. Without resampling they come
// straight out; otherwise they wait until a padding's worth is there, and the first padding's
// worth only primes the resampler.
bool MixerReads::put(uint64_t frames) {
  if (padding_ == 0) return true;
  bool sound = false;
  while (frames > 0) {
    if (staged_ == 0 && frames >= padding_) return resample(frames) || sound;
    if (staged_ + frames < padding_) {
      staged_ += frames;
      return sound;
    }
    frames -= padding_ - staged_;
    staged_ = 0;
    sound = resample(padding_) || sound;
  }
  return sound;
}

bool MixerReads::resample(uint64_t frames) {
  if (first_run_) {
    first_run_ = false;
    return frames > padding_;
  }
  return frames * static_cast<uint64_t>(device_rate_) >= static_cast<uint64_t>(rate_);
}
