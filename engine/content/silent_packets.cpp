#include "engine/content/silent_packets.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_file.h"

namespace {

const double kNanosecondsPerSecond = 1e9;

int64_t walk_nanoseconds(int64_t packets, int64_t pages) {
  return packets * ContentBudget::kSilentPacketNanoseconds +
         pages * ContentBudget::kSilentPageNanoseconds;
}

int64_t walk_nanoseconds(const SilentPackets::Run& run) {
  return walk_nanoseconds(run.packets, run.pages);
}

// The most that runs in order of their sound give one read of the seconds given to walk.
SilentPackets::Run most_in_a_read(const std::vector<SilentPackets::Run>& runs,
                                  double read_seconds) {
  SilentPackets::Run in_read, most;
  size_t from = 0;
  for (const SilentPackets::Run& run : runs) {
    in_read.packets += run.packets;
    in_read.pages += run.pages;
    for (; run.second - runs[from].second > read_seconds; ++from) {
      in_read.packets -= runs[from].packets;
      in_read.pages -= runs[from].pages;
    }
    if (walk_nanoseconds(in_read) > walk_nanoseconds(most)) most = in_read;
  }
  return most;
}

std::string count(int64_t number, const char* one, const char* many) {
  return std::to_string(number) + " " + (number == 1 ? one : many);
}

// "3 packets", "1 page", "3 packets and 1 page": what gives no sound.
std::string items(int64_t packets, int64_t pages) {
  std::string text;
  if (packets > 0) text = count(packets, "packet", "packets");
  if (packets > 0 && pages > 0) text += " and ";
  if (pages > 0) text += count(pages, "page", "pages");
  return text + (packets + pages == 1 ? " that gives no sound" : " that give no sound");
}

std::string milliseconds(double seconds) {
  return std::to_string(std::llround(seconds * 1000)) + " ms";
}

}  // namespace

void SilentPackets::sound(int64_t frames, long rate) {
  // Decoded, as every sound is; only the frames are trimmed away.
  if (frames == 0) return;
  if (packets_ > 0 || pages_ > 0) runs_.push_back({sample_, second_, packets_, pages_});
  packets_ = pages_ = 0;
  sample_ += frames;
  second_ += static_cast<double>(frames) / static_cast<double>(rate);
}

// Those walked for the sound from start to end, both ends in; the ones after the last sound as
// the track loops from its end.
std::vector<SilentPackets::Run> SilentPackets::runs(int64_t start, int64_t end) const {
  std::vector<Run> within;
  for (const Run& run : runs_) {
    if (run.sample >= start && run.sample <= end) within.push_back(run);
  }
  if ((packets_ > 0 || pages_ > 0) && end >= sample_) {
    within.push_back({sample_, second_, packets_, pages_});
  }
  return within;
}

std::string SilentPackets::Refusal(const LoopTags::Loop& loop, long rate, int64_t seek_nanoseconds,
                                   double read_seconds) const {
  const int64_t start = loop.loops ? loop.start : 0;
  const int64_t end = loop.loops ? loop.end : sample_;
  const double seconds =
      loop.loops ? static_cast<double>(end - start) / static_cast<double>(rate) : second_;
  // A loop or track of no length is refused for its seeks first.
  if (seconds <= 0) return "";
  const std::vector<Run> within = runs(start, end);
  const std::string refusal = pass_refusal(loop, within, seconds, seek_nanoseconds);
  return refusal.empty() ? read_refusal(within, seconds, read_seconds) : refusal;
}

// Each pass walks all that the loop holds, and seeks back.
std::string SilentPackets::pass_refusal(const LoopTags::Loop& loop, const std::vector<Run>& within,
                                        double seconds, int64_t seek_nanoseconds) const {
  Run all;
  for (const Run& run : within) all.packets += run.packets, all.pages += run.pages;
  const double passes = 1.0 / seconds;
  const auto pass = static_cast<double>(walk_nanoseconds(all) + seek_nanoseconds);
  if (all.packets + all.pages == 0 ||
      pass * passes <= ContentBudget::kMostSeekNanosecondsPerSecond) {
    return "";
  }
  const std::string where = loop.loops ? "its loop from sample " + std::to_string(loop.start) +
                                             " to " + std::to_string(loop.end) + " holds "
                                       : "it holds ";
  const std::string sound =
      loop.loops ? "" : " among " + count(sample_, "sample", "samples") + " of sound";
  return where + items(all.packets, all.pages) + sound +
         ", which the decoder would walk at every pass, " +
         std::to_string(std::llround(std::ceil(passes))) +
         " times a second, more than a tenth of a core";
}

// Every read comes once from the track's start on, and the loop's start follows its end: a loop
// shorter than a read is walked as many times in one.
std::string SilentPackets::read_refusal(const std::vector<Run>& within, double seconds,
                                        double read_seconds) const {
  std::vector<Run> looped;
  const auto passes = static_cast<int64_t>(std::ceil(read_seconds / seconds)) + 1;
  for (int64_t pass = 0; pass <= passes && !within.empty(); ++pass) {
    const double shift = static_cast<double>(pass) * seconds - within.front().second;
    for (const Run& run : within) {
      looped.push_back({run.sample, run.second + shift, run.packets, run.pages});
    }
  }
  Run most = most_in_a_read(runs(0, sample_), read_seconds);
  const Run most_looped = most_in_a_read(looped, read_seconds);
  if (walk_nanoseconds(most_looped) > walk_nanoseconds(most)) most = most_looped;
  if (walk_nanoseconds(most) <= ContentBudget::kMostSilentNanosecondsPerRead) return "";
  return "it has " + items(most.packets, most.pages) + " within " + milliseconds(read_seconds) +
         " of its sound, which the decoder would walk in one read of the mixer, holding it more "
         "than " +
         milliseconds(ContentBudget::kMostSilentNanosecondsPerRead / kNanosecondsPerSecond);
}
