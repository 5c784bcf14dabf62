#include "engine/content/read_meter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/content_file.h"
#include "tests/support/helpers.h"

namespace {

// Once the meter stops the decoder, every read and seek fails, and the decoder can tell the failure
// from the end of the stream.
TEST(ReadMeter, StaysStoppedAndTellsAFailedReadFromTheEnd) {
  test::TempContentDir content;
  const std::string bytes(4096, 'x');
  content.write_file("bytes", bytes);
  ContentFile file(content.content_path("bytes"));
  auto meter =
      std::make_shared<ReadMeter>(ReadMeter::Bounds{1024, 1024, std::chrono::milliseconds(100)});
  SDL_RWops* stream = file.release_stream(0, bytes.size(), meter);
  char into[2048];
  EXPECT_EQ(SDL_RWread(stream, into, 1, 1024), 1024u);
  errno = 0;
  EXPECT_EQ(SDL_RWread(stream, into, 1, 1), 0u);
  EXPECT_NE(errno, 0);
  EXPECT_EQ(SDL_RWseek(stream, 0, RW_SEEK_SET), -1);
  EXPECT_EQ(SDL_RWread(stream, into, 1, 1), 0u);
  EXPECT_EQ(meter->bytes_read(), 1025);
  EXPECT_EQ(
      meter->reason(),
      "the decoder asked for more than 1 KB to open it, the most it may read to open a track");
  SDL_RWclose(stream);
}

}  // namespace
