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
  std::string packet(long bytes) const;

 private:
  int pages_without_granule_ = 0;
};
