/*
 * Encodes a mono float buffer as an Ogg Vorbis file. The encoder is set up for variable bit rate,
 * and its three header packets are flushed onto pages of their own. Samples are then fed in chunks
 * of up to 4096, and each finished block becomes packets and pages that are written straight to
 * the file. The loop ends only once a page marked end of stream has been written. Failing to open
 * the file or to set up the encoder returns false; after that, only the result of closing the file
 * is reported.
 */
#include "tools/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace {

void WritePage(std::FILE* file, const ogg_page& page) {
  std::fwrite(page.header, 1, page.header_len, file);
  std::fwrite(page.body, 1, page.body_len, file);
}

}  // namespace

bool OggWriter::Write(const std::string& path, const std::vector<float>& samples, int rate,
                      float quality) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    vorbis_info_clear(&info);
    std::fclose(file);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Tessmere");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 20241);  // any fixed serial keeps the output the same every run

  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) WritePage(file, page);

  constexpr size_t kChunk = 4096;
  size_t done = 0;
  bool finished = false;
  while (!finished) {
    // Becomes 0 once every sample is queued, so an empty input signals the end on the first pass.
    const size_t count = std::min(kChunk, samples.size() - done);
    if (count > 0) {
      // Channel 0 is the only channel.
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      std::copy_n(samples.begin() + done, count, buffer[0]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    } else {
      // After this, blockout drains the remaining blocks, and the last page carries the
      // end-of-stream flag that stops the loop.
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          WritePage(file, page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return std::fclose(file) == 0;
}
