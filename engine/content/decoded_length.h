// One Vorbis stream's length as the decoder has it. libvorbis gives each packet's frames less what
// the granule positions trim from the stream's start and end; vorbisfile works out the length it
// seeks by from the first audio page that has a granule position and the stream's last page.
#pragma once

#include <cstdint>

class DecodedLength {
 public:
  // A packet the decoder decodes, whose blocks overlap in the frames given; its granule position
  // is the one libogg hands with it (-1 but on the last packet a page completes). Returns the
  // frames the decoder gives of it.
  int64_t packet(int64_t frames, int64_t granule, bool ends_stream);
  // A packet the decoder passes by, which makes it lose count of where it is.
  void skip();
  // An audio page of the stream, once its packets are taken.
  void page(int64_t granule);

  // The frames given in all.
  int64_t given() const { return given_; }
  // vorbisfile's length, never below 0; 0 where the granule positions give the stream none.
  int64_t length() const;
  // The first granule position that is not -1, where vorbisfile counts from, and the last page's.
  int64_t first_granule() const { return first_granule_; }
  int64_t last_granule() const { return last_granule_; }
  // The furthest vorbisfile tells itself to be as it plays the stream from its start, first in a
  // track: each page's position, once its frames are given, and the frames given since.
  int64_t furthest_told() const { return furthest_told_; }

 private:
  int64_t given_ = 0;
  // libvorbis's count of frames since it started and where it takes itself to be; -1: not known.
  int64_t count_ = -1;
  int64_t position_ = -1;
  // vorbisfile's: the frames up to the first page with a granule position, and where it starts.
  int64_t frames_before_start_ = 0;
  bool start_found_ = false;
  int64_t start_ = 0;
  int64_t first_granule_ = -1;
  int64_t last_granule_ = -1;
  int64_t told_ = 0;
  int64_t furthest_told_ = 0;
};
