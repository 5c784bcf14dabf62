#include "engine/content/seek_landing.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <vector>

#include "engine/content/content_file.h"
#include "engine/content/memory_vorbis.h"

namespace {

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
  MemoryVorbis::Source source{bytes};
  OggVorbis_File file;
  if (MemoryVorbis::Open(source, file) != 0) return {};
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
