#include "engine/content/seek_landing.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/content/content_file.h"

namespace {

// Bytes in memory, read as a file.
struct Source {
  std::string_view bytes;
  size_t at = 0;
};

size_t read_source(void* into, size_t size, size_t count, void* source) {
  Source& from = *static_cast<Source*>(source);
  if (size == 0) return 0;
  const size_t taken = std::min(count, (from.bytes.size() - from.at) / size);
  std::memcpy(into, from.bytes.data() + from.at, taken * size);
  from.at += taken * size;
  return taken;
}

int seek_source(void* source, ogg_int64_t offset, int whence) {
  Source& from = *static_cast<Source*>(source);
  const ogg_int64_t size = static_cast<ogg_int64_t>(from.bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(from.at);
  if (whence == SEEK_END) base = size;
  if (offset < -base || offset > size - base) return -1;
  from.at = static_cast<size_t>(base + offset);
  return 0;
}

long tell_source(void* source) { return static_cast<long>(static_cast<Source*>(source)->at); }

const ov_callbacks kFromMemory = {read_source, seek_source, nullptr, tell_source};

// 16-bit samples, as the mixer asks for them.
const int kSampleBytes = 2;

// The mixer's reads from where the decoder stands: each gives what one packet decoded, up to its
// buffer; past the loop's end the mixer keeps only what comes before it and seeks back.
int64_t frames_played(OggVorbis_File& file, int64_t to, int read_frames, int64_t enough) {
  std::vector<char> buffer(static_cast<size_t>(read_frames) * ContentBudget::kMostMusicChannels *
                           kSampleBytes);
  int64_t played = 0;
  int section = 0;
  bool restarted = false;
  while (played < enough) {
    // The mixer's buffer holds its reads' frames in the channels of the stream it is in.
    const vorbis_info* info = ov_info(&file, -1);
    const int frame_bytes = (info == nullptr ? 1 : info->channels) * kSampleBytes;
    const long read =
        ov_read(&file, buffer.data(), read_frames * frame_bytes, 0, kSampleBytes, 1, &section);
    if (read < 0) return played;
    const int64_t frames = read / frame_bytes;
    const int64_t at = ov_pcm_tell(&file);
    if (at >= to) return played + std::max<int64_t>(0, frames - (at - to));
    // At the track's end short of the loop's, the mixer starts the track again.
    if (read == 0) {
      if (restarted || ov_time_seek(&file, 0.0) != 0) return played;
      restarted = true;
    }
    played += frames;
  }
  return played;
}

}  // namespace

namespace SeekLanding {

Pass PlayFrom(std::string_view bytes, int64_t from, int64_t to, int read_frames, int64_t enough) {
  Source source{bytes};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, kFromMemory) != 0) return {};
  Pass pass;
  pass.opens = true;
  pass.seeks = ov_pcm_seek(&file, from) == 0;
  if (pass.seeks) {
    pass.landed = ov_pcm_tell(&file);
    pass.frames = frames_played(file, to, read_frames, enough);
  }
  ov_clear(&file);
  return pass;
}

}  // namespace SeekLanding
