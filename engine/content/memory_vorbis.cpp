/*
 * Feeds libvorbisfile a track held in memory through read, seek and tell callbacks over one
 * Source, whose position all three share. Open hands the decoder these callbacks with no close
 * callback, so ov_clear leaves the bytes alone.
 */
#include "engine/content/memory_vorbis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using MemoryVorbis::Source;

size_t read_source(void* into, size_t size, size_t count, void* source) {
  Source& from = *static_cast<Source*>(source);
  if (size == 0) return 0;
  // Only whole items are copied: with 10 bytes left and size 4, two items (8 bytes) are taken and
  // 2 stay unread.
  const size_t taken = std::min(count, (from.bytes.size() - from.at) / size);
  std::memcpy(into, from.bytes.data() + from.at, taken * size);
  from.at += taken * size;
  return taken;
}

// Kept within the bytes, as a file's seek past its end is of no use to the decoder.
int seek_source(void* source, ogg_int64_t offset, int whence) {
  Source& from = *static_cast<Source*>(source);
  const ogg_int64_t size = static_cast<ogg_int64_t>(from.bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(from.at);
  if (whence == SEEK_END) base = size;
  // Any target before byte 0 or past the end fails and leaves at unchanged.
  if (offset < -base || offset > size - base) return -1;
  from.at = static_cast<size_t>(base + offset);
  return 0;
}

long tell_source(void* source) { return static_cast<long>(static_cast<Source*>(source)->at); }

const ov_callbacks kFromMemory = {read_source, seek_source, nullptr, tell_source};

}  // namespace

namespace MemoryVorbis {

int Open(Source& source, OggVorbis_File& file) {
  return ov_open_callbacks(&source, &file, nullptr, 0, kFromMemory);
}

}  // namespace MemoryVorbis
