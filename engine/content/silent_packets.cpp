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
  if (frames == 0) return packet();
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
  const std::vector<Run> within = runs(start, end);
  if (within.empty()) return "";
  int64_t packets = 0, pages = 0;
  for (const Run& run : within) packets += run.packets, pages += run.pages;
  const double seconds =
      loop.loops ? static_cast<double>(end - start) / static_cast<double>(rate) : second_;
  const std::string where = loop.loops ? "its loop from sample " + std::to_string(start) + " to " +
                                             std::to_string(end) + " holds "
                                       : "it holds ";
  // Each pass walks them all and seeks back.
  const double passes = 1.0 / seconds;
  const auto pass = static_cast<double>(walk_nanoseconds(packets, pages) + seek_nanoseconds);
  if (pass * passes > ContentBudget::kMostSeekNanosecondsPerSecond) {
    const std::string sound =
        loop.loops ? "" : " in " + count(sample_, "sample", "samples") + " of sound";
    return where + items(packets, pages) + sound +
           ", which the decoder would walk at every pass, " +
           std::to_string(std::llround(std::ceil(passes))) +
           " times a second, more than a tenth of a core";
  }
  // One read: the runs within a read's worth of sound, the loop's start following its end.
  std::vector<Run> around = within;
  for (const Run& run : within)
    around.push_back({run.sample, run.second + seconds, run.packets, run.pages});
  size_t from = 0;
  int64_t walked = 0, most = 0, most_packets = 0, most_pages = 0, in_packets = 0, in_pages = 0;
  for (const Run& run : around) {
    walked += walk_nanoseconds(run.packets, run.pages);
    in_packets += run.packets, in_pages += run.pages;
    while (run.second - around[from].second > read_seconds) {
      walked -= walk_nanoseconds(around[from].packets, around[from].pages);
      in_packets -= around[from].packets, in_pages -= around[from].pages;
      ++from;
    }
    if (walked > most) most = walked, most_packets = in_packets, most_pages = in_pages;
  }
  if (most <= ContentBudget::kMostSilentNanosecondsPerRead) return "";
  return std::string(loop.loops ? "its loop" : "it") + " has " + items(most_packets, most_pages) +
         " within " + milliseconds(read_seconds) +
         " of its sound, which the decoder would walk in one read of the mixer, holding it "
         "more than " +
         milliseconds(ContentBudget::kMostSilentNanosecondsPerRead / kNanosecondsPerSecond);
}
