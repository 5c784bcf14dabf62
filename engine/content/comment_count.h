// How many comments a track's comment headers make the decoder set aside: it keeps every
// stream's from the open on. Counted from each header's declared count, before any is read.
#pragma once

#include <string>

class CommentCount {
 public:
  // Why the stream whose comment header this is is refused; empty when it is not.
  std::string add(const unsigned char* packet, long size);
  // Why the track is refused for the comments of all its streams so far; empty when it is not.
  std::string track_refusal() const;

 private:
  long in_track_ = 0;
  int streams_ = 0;
};
