/*
 * Checks LoopTags, which finds loop points in Vorbis comment tags, against table cases and against
 * SDL_mixer's own handling of the same tags. Comments() unpacks a comment-header packet into
 * strings, and returns none when the packet is malformed or cut short. Read() turns those strings,
 * a sample rate and the track's full length into a Loop. The last test builds real Ogg Vorbis
 * tracks carrying the tags, takes their comment packet back out of the pages, and compares Read's
 * result in seconds with the loop times the mixer reports.
 */
#include "engine/content/loop_tags.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/content/ogg_sync.h"
#include "tests/support/vorbis_stream.h"

namespace {

using namespace std::string_literals;

const long kRate = 44100;
// This is the default full length, long enough that most case ends fall inside the track.
const int64_t kTenMinutes = 600 * kRate;
// Used as the full length when a case's end must not be rejected for running past the track.
const int64_t kLongest = std::numeric_limits<int64_t>::max();
const int kSerial = 1;

// Writing start and end even for a non-looping Loop means that a case expecting {} also checks
// that both are 0.
std::string Described(const LoopTags::Loop& loop) {
  return (loop.loops ? "loops " : "no loop ") + std::to_string(loop.start) + ".." +
         std::to_string(loop.end);
}

// Writes little-endian order, as Vorbis headers store lengths and counts: 3 becomes 03 00 00 00.
std::string Le32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
  return bytes;
}

std::string Counted(const std::string& text) {
  return Le32(static_cast<uint32_t>(text.size())) + text;
}

// Comments() over exactly the packet's bytes, so that the address sanitizer sees any read past
// them.
std::vector<std::string> CommentsOf(const std::string& packet) {
  // The copy is sized exactly. A std::string keeps a NUL after its last byte, which would hide a
  // one-byte read past the end.
  const std::vector<unsigned char> bytes(packet.begin(), packet.end());
  return LoopTags::Comments(bytes.data(), static_cast<long>(bytes.size()));
}

TEST(LoopTagsTest, ReadFindsTheLoopTheMixerTakes) {
  struct Case {
    const char* what;
    std::vector<std::string> comments;
    LoopTags::Loop loop;
    int64_t full_length = kTenMinutes;
    long rate = kRate;
  };
  // The time cases are computed at 44100 Hz. "0:02" is 2*44100 = 88200. "00:00:02.5" is 110250.
  // ":30" is 0 minutes (atoi of "") plus 30 seconds, giving 1323000. "1:00:00" is 158760000, which
  // is past ten minutes and so needs kLongest.
  const std::vector<Case> cases = {
      {"no loop tags", {"TITLE=Caves", "ARTIST=x"}, {}},
      {"start and end in samples", {"LOOPSTART=1000", "LOOPEND=5000"}, {true, 1000, 5000}},
      {"start and length", {"LOOPSTART=1000", "LOOPLENGTH=4000"}, {true, 1000, 5000}},
      {"an end alone loops from the start", {"LOOPEND=5000"}, {true, 0, 5000}},
      {"a start alone does not loop", {"LOOPSTART=1000"}, {}},
      {"spelled with '-', '_' and in any case", {"LOOP-START=10", "loop_end=20"}, {true, 10, 20}},
      {"length spelled so", {"Loop_Start=10", "LOOP-LENGTH=10"}, {true, 10, 20}},
      {"only one character after LOOP is dropped", {"LOOP--START=10", "LOOPEND=20"}, {true, 0, 20}},
      {"the name ends at the first '='", {"LOOPSTART=10=20", "LOOPEND=30"}, {true, 10, 30}},
      {"a tag without '=' has an empty value", {"LOOPEND=500", "LOOPLENGTH"}, {}},
      {"the last of a tag counts",
       {"LOOPSTART=9", "LOOPSTART=200", "LOOPEND=500"},
       {true, 200, 500}},

      {"minutes and seconds", {"LOOPSTART=0:02", "LOOPEND=0:04"}, {true, 88200, 176400}},
      {"hours, minutes, seconds and a fraction", {"LOOPEND=00:00:02.5"}, {true, 0, 110250}},
      {"a minute", {"LOOPEND=1:00"}, {true, 0, 2646000}},
      {"an hour", {"LOOPEND=1:00:00"}, {true, 0, 158760000}, kLongest},
      {"a fraction at another rate", {"LOOPEND=0:01.5"}, {true, 0, 12000}, kTenMinutes, 8000},
      {"fields read by atoi", {"LOOPSTART=:30", "LOOPEND=1:"}, {true, 1323000, 2646000}},
      {"a field's trailing letters ignored", {"LOOPEND=0:2x"}, {true, 0, 88200}},
      {"a fraction read by atof", {"LOOPEND=0:00.5e1"}, {true, 0, 220500}},
      {"without ':' a '.' ends the sample count", {"LOOPEND=2.5"}, {true, 0, 2}},
      {"a length is never a time", {"LOOPSTART=100", "LOOPLENGTH=0:02"}, {}},

      {"a length after the end wins",
       {"LOOPSTART=100", "LOOPEND=500", "LOOPLENGTH=1000"},
       {true, 100, 1100}},
      {"an end after the length wins",
       {"LOOPSTART=100", "LOOPLENGTH=1000", "LOOPEND=500"},
       {true, 100, 500}},
      {"a start after the length still counts",
       {"LOOPLENGTH=1000", "LOOPSTART=100"},
       {true, 100, 1100}},

      {"a negative start", {"LOOPSTART=-5", "LOOPEND=100"}, {}},
      {"a negative length", {"LOOPSTART=100", "LOOPLENGTH=-5"}, {}},
      {"a negative time field", {"LOOPEND=1:-1"}, {}},
      {"an end before the start", {"LOOPSTART=500", "LOOPEND=100"}, {}},
      {"the end at the start", {"LOOPSTART=500", "LOOPEND=500"}, {}},
      {"no number reads as 0", {"LOOPSTART=abc", "LOOPEND=100"}, {true, 0, 100}},
      {"strtoll's spaces, sign and trailing letters", {"LOOPEND= +12abc"}, {true, 0, 12}},
      {"the end at the full length", {"LOOPEND=1000"}, {true, 0, 1000}, 1000},
      {"the end past the full length", {"LOOPEND=1000"}, {}, 999},

      {"a NUL ends a value", {"LOOPEND=5"s + '\0' + "7"}, {true, 0, 5}},
      {"a NUL before the '=' leaves an empty value",
       {"LOOPSTART=3", "LOOPSTART\0=5"s, "LOOPEND=10"},
       {true, 0, 10}},

      {"a count past int64 saturates",
       {"LOOPEND=99999999999999999999"},
       {true, 0, kLongest},
       kLongest},
      {"a negative count past int64 saturates",
       {"LOOPSTART=-99999999999999999999", "LOOPEND=1"},
       {}},
      {"start and length past int64 wrap negative",
       {"LOOPSTART=9223372036854775807", "LOOPLENGTH=1"},
       {},
       kLongest},
      {"a field past int wraps as atoi's int", {"LOOPEND=0:4294967297"}, {true, 0, 44100}},
      {"a field wrapped negative", {"LOOPEND=1000000:0:2147483648"}, {}, kLongest},
      {"a field past long saturates, then wraps to -1", {"LOOPEND=1:99999999999999999999"}, {}},
      {"fields past int64 wrap",
       {"LOOPEND=1:0:0:0:0:0:0:0:0:0"},
       {true, 0, 1704535830970761216},
       kLongest},
      {"an infinite fraction", {"LOOPEND=1:00.5e999"}, {}, kLongest},
  };
  // Comparing whole descriptions reports start, end and the loop flag together in a single
  // message.
  for (const Case& c : cases) {
    EXPECT_EQ(Described(LoopTags::Read(c.comments, c.rate, c.full_length)), Described(c.loop))
        << c.what;
  }
}

TEST(LoopTagsTest, CommentsAreWhatLibvorbisUnpacks) {
  // A comment header is the type byte 3, "vorbis", a counted vendor string, a comment count, each
  // comment with its length, then a framing byte. Each case changes one of these parts. An empty
  // comment and one holding a NUL must come back whole.
  const std::string start = "\x03vorbis" + Counted("vendor");
  const std::vector<std::string> comments = {"LOOPSTART=1", "", "A\0B"s};
  const std::string packet =
      start + Le32(3) + Counted(comments[0]) + Counted(comments[1]) + Counted(comments[2]) + "\x01";
  struct Case {
    const char* what;
    std::string packet;
    std::vector<std::string> comments;
  };
  const std::vector<Case> cases = {
      {"a comment header", packet, comments},
      {"bytes after the framing bit", packet + "more", comments},
      {"a framing byte with more bits", start + Le32(0) + "\xff", {}},
      {"the framing bit clear", packet.substr(0, packet.size() - 1) + "\xfe", {}},
      {"another header type", "\x01" + packet.substr(1), {}},
      {"a count of four billion", start + Le32(0xFFFFFFFF) + "\x01", {}},
      {"a count of 2^31 - 1", start + Le32(0x7FFFFFFF) + "\x01", {}},
      {"more comments than the bytes left", start + Le32(2) + Counted("") + "\x01", {}},
      {"a comment past the end", start + Le32(1) + Le32(3) + "ab\x01", {}},
      {"a vendor past the end", "\x03vorbis" + Le32(100) + "vendor" + Le32(0) + "\x01", {}},
      {"a length of 2^31", start + Le32(1) + Le32(0x80000000) + "\x01", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommentsOf(c.packet), c.comments) << c.what;
  // Every shorter prefix of the valid packet, from zero bytes up, must give no comments, so a cut
  // anywhere returns nothing instead of the comments read so far.
  for (size_t size = 0; size < packet.size(); ++size) {
    EXPECT_EQ(CommentsOf(packet.substr(0, size)), std::vector<std::string>{}) << "cut at " << size;
  }
}

// The stream's second packet, its comment header, as the decoder takes it from the pages.
std::string CommentPacket(const std::string& track) {
  // OggSync yields the track's pages, and the stream is set up with the serial the tracks are
  // built with. Packets are counted from 0, so index 1 is the comment header after the
  // identification header, and the loop stops once it is copied.
  OggSync sync(track);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);
  ogg_page page;
  ogg_packet packet;
  std::string comment;
  int packets = 0;
  while (comment.empty() && sync.next(page) > 0) {
    ogg_stream_pagein(&stream, &page);
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      // The bytes are copied out here, before ogg_stream_clear frees the stream's buffers.
      if (packets++ == 1) comment.assign(reinterpret_cast<char*>(packet.packet), packet.bytes);
    }
  }
  ogg_stream_clear(&stream);
  return comment;
}

// The mixer's own report of a loop, in seconds, -1 without one.
std::string MixerLoop(Mix_Music* music) {
  // std::to_string prints a double with six decimals, and SecondsOf builds the same format so the
  // two strings can be compared exactly.
  return std::to_string(Mix_GetMusicLoopStartTime(music)) + ".." +
         std::to_string(Mix_GetMusicLoopEndTime(music)) + " for " +
         std::to_string(Mix_GetMusicLoopLengthTime(music));
}

std::string SecondsOf(const LoopTags::Loop& loop) {
  // Matches what the mixer reports for a track with no loop: -1 for start, end and length.
  if (!loop.loops) return "-1.000000..-1.000000 for -1.000000";
  const double rate = kRate;
  // At 44100 Hz, a loop of 100..1000 samples prints as about 0.002268..0.022676, for 0.020408
  // seconds.
  return std::to_string(loop.start / rate) + ".." + std::to_string(loop.end / rate) + " for " +
         std::to_string((loop.end - loop.start) / rate);
}

// SDL's audio, for as long as it lives.
struct SdlAudio {
  SdlAudio() { SDL_Init(SDL_INIT_AUDIO); }
  ~SdlAudio() { SDL_Quit(); }
};

Mix_Music* Load(const std::string& track) {
  // Passing 1 makes the mixer free the RWops. The bytes stay owned by the track string, which must
  // outlive the Mix_Music.
  return Mix_LoadMUSType_RW(SDL_RWFromConstMem(track.data(), static_cast<int>(track.size())),
                            MUS_OGG, 1);
}

// The tracks are made with the tags, and their comment headers read back from their pages.
TEST(LoopTagsTest, ReadAgreesWithTheMixer) {
  const SdlAudio sdl;
  const Audio audio(Audio::Config{});
  // The tagless track's duration, rounded to whole samples, becomes the full length used for every
  // case.
  const std::string setup = test::VorbisSetup({{2}});
  Mix_Music* plain = Load(test::VorbisStream(setup, kSerial));
  ASSERT_NE(plain, nullptr) << SDL_GetError();
  const int64_t full_length = std::llround(Mix_MusicDuration(plain) * kRate);
  Mix_FreeMusic(plain);
  // Each case mirrors a Read table rule, so the mixer must agree on it. The last two put the end
  // exactly at, and one sample past, the full length.
  const std::vector<std::vector<std::string>> cases = {
      {"LOOPSTART=100", "LOOPEND=1000"},
      {"LOOP-START=100", "loop_length=900"},
      {"LOOPSTART=0:00.01", "LOOPEND=0:00.02"},
      {"LOOPEND=0:00.5e-2"},
      {"LOOPEND=0:4294967296.02"},
      {"LOOPSTART=100", "LOOPEND=1000", "LOOPLENGTH=50"},
      {"LOOPSTART=100", "LOOPLENGTH=50", "LOOPEND=1000"},
      {"LOOPEND=5"s + '\0' + "00"},
      {"LOOPSTART=-5", "LOOPEND=1000"},
      {"LOOPSTART=500", "LOOPEND=500"},
      {"LOOPSTART=9223372036854775807", "LOOPLENGTH=1"},
      {"LOOPEND=" + std::to_string(full_length)},
      {"LOOPEND=" + std::to_string(full_length + 1)},
  };
  for (const std::vector<std::string>& tags : cases) {
    const std::string track = test::VorbisStream(setup, kSerial, 0, {}, tags);
    const std::string packet = CommentPacket(track);
    const auto bytes = reinterpret_cast<const unsigned char*>(packet.data());
    // Reading the packet as the decoder takes it from the pages means Read sees the same bytes the
    // mixer sees.
    const LoopTags::Loop loop = LoopTags::Read(
        LoopTags::Comments(bytes, static_cast<long>(packet.size())), kRate, full_length);
    Mix_Music* music = Load(track);
    ASSERT_NE(music, nullptr) << SDL_GetError();
    EXPECT_EQ(SecondsOf(loop), MixerLoop(music)) << testing::PrintToString(tags);
    Mix_FreeMusic(music);
  }
}

}  // namespace
