// What a seek costs the decoder within one stream: it bisects over the stream's pages by their
// granule positions down to 64 KB before the page it looks for, reads on through those pages and
// every page that has no granule position, and decodes the packets it lands in. The pages without
// one and the packets are bounded as the stream's audio pages and packets are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SeekCost {
 public:
  // Why the stream is refused once this audio page, of the bytes given, is read; empty when it is
  // not.
  std::string page(int64_t granule, long bytes);
  // Why the stream is refused for this audio packet; empty when it is not.
  std::string packet(long bytes);
  // What a seek in the stream read so far costs the mixer at most, for its channels and long
  // block.
  int64_t nanoseconds(int channels, int long_block) const;
  // What a seek to the sample costs the mixer besides, for the pages it reads through to get there
  // from where it bisects to.
  int64_t reading_nanoseconds(int64_t sample) const;

  // Why a track or loop of the seconds given, whose seeks cost the nanoseconds given, makes the
  // mixer seek back too often to play it on; empty when it does not.
  static std::string LoopRefusal(double seconds, int64_t seek_nanoseconds);

 private:
  int pages_without_granule_ = 0;
  int longest_run_ = 0;
  long largest_packet_ = 0;
  // Each audio page with a granule position within the bytes a seek reads through, and the bytes
  // of audio pages before it.
  struct Fencepost {
    int64_t granule;
    long long bytes_before;
  };
  std::vector<Fencepost> fenceposts_;
  long long audio_bytes_ = 0;
};
