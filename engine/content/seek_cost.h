// What a seek costs the decoder within one stream: it bisects over the stream's pages by their
// granule positions, reading on through every page that has none, and gathers the packet it lands
// in. Both are bounded as the stream's audio pages and packets are read.
#pragma once

#include <cstdint>
#include <string>

class SeekCost {
 public:
  // Why the stream is refused once this audio page is read; empty when it is not.
  std::string page(int64_t granule);
  // Why the stream is refused for this audio packet; empty when it is not.
  std::string packet(long bytes);
  // What a seek in the stream read so far costs the mixer at most, for its channels and long
  // block.
  int64_t nanoseconds(int channels, int long_block) const;

  // Why a track or loop of the seconds given, whose seeks cost the nanoseconds given, makes the
  // mixer seek back too often to play it on; empty when it does not.
  static std::string LoopRefusal(double seconds, int64_t seek_nanoseconds);

 private:
  int pages_without_granule_ = 0;
  int longest_run_ = 0;
  long largest_packet_ = 0;
};
