// Starts the built game itself, as a player would, from a folder with test content.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_text.h"
#include "tests/support/helpers.h"
#include "tests/support/png_bytes.h"
#include "tests/support/program.h"
#include "tests/support/vorbis_stream.h"

namespace {

const char kProgram[] = TESSMERE_BINARY_DIR "/tessmere";

test::Program::Options Driver(const std::string& video_driver,
                              const std::vector<std::string>& arguments = {}) {
  test::Program::Options options;
  options.video_driver = video_driver;
  options.arguments = arguments;
  return options;
}

bool IsContentDiagnostic(const std::string& line) {
  for (const char* start : {"Unable to load ", "Couldn't load sample ", "Couldn't load music "}) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Halfling.png", "title.png", "ending.png", "box.png"}) {
      test::WritePng(content.content_path(name), 128, 96,
                     [](int x, int y) { return ((x + y) % 2 != 0) ? 0xFFFFFFFFu : 0x000000FFu; });
    }
  }

  test::TempContentDir content;
};

TEST_F(ProgramTest, RunsTheTitleUntilTerminatedThenExitsCleanly) {
  test::Program game(kProgram, Driver("offscreen", {"--fullscreen", "story.txt"}));
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.WaitUntilItCatchesTerm()) << game.errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  game.Terminate();
  EXPECT_EQ(game.Wait(), 0);
  const std::string errors = game.errors();
  for (const std::string& line : test::Lines(errors)) {
    EXPECT_TRUE(IsContentDiagnostic(line)) << line;
  }
  // The title screen came first and asked for its music, which the test content lacks.
  EXPECT_NE(errors.find("Couldn't load music content/title.ogg: "), std::string::npos) << errors;
}

TEST_F(ProgramTest, ExitsWithStatusOneAndOneLineWhenNoWindowOpens) {
  test::Program game(kProgram, Driver("no-such-video-driver"));
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.Wait(), 1);
  const std::string errors = game.errors();
  EXPECT_EQ(test::Lines(errors).size(), 1u) << errors;
  EXPECT_EQ(errors.rfind("Unable to create window: ", 0), 0u) << errors;
  EXPECT_EQ(errors.back(), '\n');
}

// --- Hostile content and a hostile start ---

void PutLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 255);
}

// A header claiming an enormous picture, and a few hundred bytes of pixels.
std::string HugePngHeader() {
  return test::PngStart(60000, 30000) + test::PngChunk("IDAT", test::ZlibWithZeros("", 100000, 1));
}

std::string HugeBmpHeader() {
  const uint32_t side = 30000;
  std::string bmp = "BM";
  PutLittleEndian(bmp, 54 + 600, 4);  // what the file really holds
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 54, 4);  // where the pixels start
  PutLittleEndian(bmp, 40, 4);  // the size of the info header
  PutLittleEndian(bmp, side, 4);
  PutLittleEndian(bmp, side, 4);
  PutLittleEndian(bmp, 1, 2);   // planes
  PutLittleEndian(bmp, 24, 2);  // bits a pixel
  for (int field = 0; field < 6; ++field) PutLittleEndian(bmp, 0, 4);
  return bmp + std::string(600, '\x40');
}

std::string HugePnmHeader() { return "P6\n40000 40000\n255\n" + std::string(600, '\x40'); }

// A valid picture of the font's size followed by hundreds of compressed text chunks and colour
// profiles, each inflating to 8 MB, the most the decoder takes for one chunk: 3.6 GB in all.
std::string PngWithCompressedChunks() {
  const std::string whole = test::BlankPng(128, 96);
  const size_t after_header = 8 + 25;
  const std::string inflating = test::ZlibCompressed(std::string(8000000 - 1000, '\0'));
  std::string chunks;
  for (int i = 0; i < 150; ++i) {
    chunks += test::PngChunk("zTXt", std::string("Comment\0\0", 9) + inflating);
    chunks += test::PngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + inflating);
    chunks += test::PngChunk("iCCP", std::string("Profile\0\0", 9) + inflating);
  }
  return whole.substr(0, after_header) + chunks + whole.substr(after_header);
}

// 16 x 16 pixels whose data goes on to inflate to 3.9 GB of zeros, inside the file budget.
std::string PictureOverGigabytesOfZeros() { return test::InflateBombPng(16, 16, 3900000000); }

std::string PictureWithABrokenCheck() {
  return test::WithBrokenCheck(test::GradientPng(16, 16), "IDAT");
}

// A header whose width was changed to one past the budget after its check was worked out.
std::string PictureWithAHeaderFailingItsCheck() {
  return test::WithUncheckedWidth(test::GradientPng(16, 1), 8363);
}

std::string PictureFailingItsAdler32() { return test::GradientPngFailingAdler(16, 16); }

// Half the rows of the font's size, then the end of the file.
std::string PictureCutShort() {
  const std::string whole = test::BlankPng(128, 96);
  return whole.substr(0, whole.size() / 2);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A short track made by the encoder, or nothing where it is not installed.
std::string Track(int milliseconds = 500) {
  const std::string path = "track-for-test.ogg";
  std::string bytes;
  if (test::WriteOgg(path, milliseconds)) bytes = test::ReadFile(path);
  std::remove(path.c_str());
  return bytes;
}

struct HostileStart {
  const char* label;
  const char* file;                       // the content file replaced, or null
  bool (*make)(const std::string& path);  // makes it; false when it cannot be made here
  test::Program::Options options;
  int status;          // 0 once terminated, or 1 when the game ends by itself
  const char* line;    // the start of the one line that tells of it; null when none is due
  const char* absent;  // the start of a line that must not be written, or null
};

void PrintTo(const HostileStart& row, std::ostream* out) { *out << row.label; }

class HostileStartTest : public ProgramTest, public testing::WithParamInterface<HostileStart> {};

// Well under what a single enormous file used to cost: gigabytes. The game takes about 105 MB.
constexpr long kPeakMemoryKb = 400 * 1024;

std::string ErrorStreamTarget(pid_t pid) {
  char target[256] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/2";
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, length) : "";
}

TEST_P(HostileStartTest, TheGameAnswersInBoundedMemoryAndTellsOnce) {
  const HostileStart& row = GetParam();
  if (row.file) {
    const std::string path = content.content_path(row.file);
    std::remove(path.c_str());
    if (!row.make(path)) GTEST_SKIP() << "cannot be made here";
  }
  test::Program game(kProgram, row.options);
  ASSERT_TRUE(game.started());
  if (row.status == 0) {
    ASSERT_TRUE(game.WaitUntilItCatchesTerm()) << game.errors();
    // Pictures load as the first frames draw them; an early SIGTERM would end the game before.
    if (row.line) {
      EXPECT_TRUE(game.WaitForErrorLine(row.line)) << game.errors();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    if (row.options.error_stream == test::Program::ErrorStream::kClosed) {
      EXPECT_EQ(ErrorStreamTarget(game.pid()), "/dev/null");
    }
    game.Terminate();
  }
  EXPECT_EQ(game.Wait(), row.status) << game.errors();
  EXPECT_LT(game.peak_memory_kb(), kPeakMemoryKb);
  if (row.line) {
    EXPECT_EQ(game.ErrorLinesStartingWith(row.line), 1) << game.errors();
  }
  if (row.absent) {
    EXPECT_EQ(game.ErrorLinesStartingWith(row.absent), 0) << game.errors();
  }
  // The decoder's own voice never reaches the player; the game's line says what it said.
  EXPECT_EQ(game.ErrorLinesStartingWith("libpng"), 0) << game.errors();
}

test::Program::Options NoDisplay() {
  test::Program::Options options;
  options.video_driver = "";
  options.removed = {"DISPLAY", "WAYLAND_DISPLAY"};
  return options;
}

test::Program::Options WithErrorStream(test::Program::ErrorStream stream) {
  test::Program::Options options;
  options.error_stream = stream;
  return options;
}

test::Program::Options NoSoundDevice() {
  test::Program::Options options;
  options.audio_driver = "no-such-audio-driver";
  return options;
}

test::Program::Options Renderer(const std::string& render_driver) {
  test::Program::Options options;
  options.render_driver = render_driver;
  return options;
}

bool Write(const std::string& path, std::string (*bytes)()) {
  WriteBytes(path, bytes());
  return true;
}

// Pictures, on one renderer: their limits differ, the budget's may not.
std::vector<HostileStart> PictureRows(const std::string& render_driver) {
  const test::Program::Options on = Renderer(render_driver);
  return {
      {"HugeValidPng", "title.png",
       [](const std::string& path) {
         return Write(path, [] { return test::BlankPng(23200, 23200); });
       },
       on, 0,
       "Unable to load title.png: 23200 x 23200 pixels, larger than the largest picture of 2048 x "
       "2048",
       nullptr},
      {"ValidPngOverTheBudgetsSide", "title.png",
       [](const std::string& path) {
         return Write(path, [] { return test::BlankPng(16384, 16384); });
       },
       on, 0,
       "Unable to load title.png: 16384 x 16384 pixels, larger than the largest picture of 2048 x "
       "2048",
       nullptr},
      {"PngClaimingHugeSize", "Halfling.png",
       [](const std::string& path) { return Write(path, HugePngHeader); }, on, 0,
       "Unable to load Halfling.png: 60000 x 30000 pixels", nullptr},
      {"PngOverTheFileBudget", "title.png",
       [](const std::string& path) {
         test::WriteSparse(path, test::BlankPng(16, 16), 2LL << 30);
         return true;
       },
       on, 0,
       "Unable to load title.png: 2147483648 bytes, more than the 4194304 bytes a content file may "
       "have",
       nullptr},
      {"FontWithHundredsOfCompressedChunks", "Halfling.png",
       [](const std::string& path) { return Write(path, PngWithCompressedChunks); }, on, 0, nullptr,
       "Unable to load Halfling.png"},
      {"PngInflatingToGigabytes", "title.png",
       [](const std::string& path) { return Write(path, PictureOverGigabytesOfZeros); }, on, 0,
       nullptr, "Unable to load title.png"},
      {"PngWithABrokenCheck", "title.png",
       [](const std::string& path) { return Write(path, PictureWithABrokenCheck); }, on, 0,
       "Unable to load title.png: IDAT: CRC error", nullptr},
      {"PngWithAHeaderFailingItsCheck", "title.png",
       [](const std::string& path) { return Write(path, PictureWithAHeaderFailingItsCheck); }, on,
       0, "Unable to load title.png: IHDR: CRC error", nullptr},
      {"PngFailingItsAdler32", "title.png",
       [](const std::string& path) { return Write(path, PictureFailingItsAdler32); }, on, 0,
       "Unable to load title.png: IDAT: IDAT: ADLER32 checksum mismatch", nullptr},
      {"PngOfNoSize", "title.png",
       [](const std::string& path) { return Write(path, test::PngOfNoSize); }, on, 0,
       "Unable to load title.png: Invalid IHDR data: Image width is zero in IHDR; Image height is "
       "zero in IHDR",
       nullptr},
      {"PngCutShort", "title.png",
       [](const std::string& path) { return Write(path, PictureCutShort); }, on, 0,
       "Unable to load title.png: Not enough image data", nullptr},
      {"BmpClaimingHugeSize", "title.png",
       [](const std::string& path) { return Write(path, HugeBmpHeader); }, on, 0,
       "Unable to load title.png: Unsupported image format", nullptr},
      {"PnmClaimingHugeSize", "Halfling.png",
       [](const std::string& path) { return Write(path, HugePnmHeader); }, on, 0,
       "Unable to load Halfling.png: Unsupported image format", nullptr},
      {"NamedPipe", "title.png",
       [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }, on, 0,
       "Unable to load title.png: a named pipe, not a file", nullptr},
      {"MissingPicture", "title.png", [](const std::string&) { return true; }, on, 0,
       "Unable to load title.png: Couldn't open content/title.png: No such file or directory",
       nullptr},
      {"LoopOfLinks", "Halfling.png",
       [](const std::string& path) { return symlink(path.c_str(), path.c_str()) == 0; }, on, 0,
       "Unable to load Halfling.png: Couldn't open content/Halfling.png: Too many levels of "
       "symbolic links",
       nullptr},
  };
}

INSTANTIATE_TEST_SUITE_P(Software, HostileStartTest, testing::ValuesIn(PictureRows("software")),
                         [](const testing::TestParamInfo<HostileStart>& info) {
                           return std::string(info.param.label);
                         });

INSTANTIATE_TEST_SUITE_P(OpenGl, HostileStartTest, testing::ValuesIn(PictureRows("")),
                         [](const testing::TestParamInfo<HostileStart>& info) {
                           return std::string(info.param.label);
                         });

// A good track grown with zeros to the size, or false where no track can be made.
bool TrackGrownTo(const std::string& path, long long size) {
  const std::string track = Track();
  if (track.empty()) return false;
  test::WriteSparse(path, track, size);
  return true;
}

// 50 MB, which the decoder would scan for pages.
bool TrackOverTheFileBudget(const std::string& path) {
  return TrackGrownTo(path, 50 * 1000 * 1000);
}

// Within the budget: only the pages are handed to the decoder.
bool TrackWithTrailingZeros(const std::string& path) { return TrackGrownTo(path, 4 * 1000 * 1000); }

// A few hundred bytes whose one codebook of 4194304 entries the decoder would set up on its
// stack.
bool TrackWithAHugeCodebook(const std::string& path) {
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{1u << 22}}), 1));
  return true;
}

// 3 KB of 256 codebooks of 2^18 and 2^19 entries, which take the decoder gigabytes and seconds.
bool TrackWithManyLargeCodebooks(const std::string& path) {
  std::vector<test::Codebook> codebooks;
  for (int i = 0; i < 256; ++i) codebooks.push_back({i % 2 == 0 ? 1u << 18 : 1u << 19});
  WriteBytes(path, test::VorbisStream(test::VorbisSetup(codebooks), 1));
  return true;
}

// "OggS" and 0xFF over and over: a false page every 64 bytes, each claiming some 60 KB, whose
// check fails only once all of it has been summed.
std::string FalsePages(size_t size) {
  const std::string one = "OggS" + std::string(60, '\xFF');
  std::string pages;
  while (pages.size() < size) pages += one;
  return pages;
}

const size_t kFalsePagesBytes = 4 * 1000 * 1000 - 100 * 1000;

// A good track a byte into the file, then false pages to the budget.
bool TrackAmongFalsePages(const std::string& path) {
  const std::string track = Track();
  if (track.empty()) return false;
  WriteBytes(path, "x" + track + FalsePages(kFalsePagesBytes));
  return true;
}

bool FalsePagesAlone(const std::string& path) {
  WriteBytes(path, FalsePages(kFalsePagesBytes));
  return true;
}

// 2 KB: two streams whose 64 residues each classify four ways over 8 dimensions, which the
// decoder builds millions of small decode maps for at every start and loop.
bool TrackWithManyResidues(const std::string& path) {
  const std::string setup = test::VorbisSetup({{65536, 8}}, std::vector<test::Residue>(64, {4, 0}));
  WriteBytes(path, test::VorbisStream(setup, 1) + test::VorbisStream(setup, 2));
  return true;
}

bool TrackOfOneHertz(const std::string& path) {
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {1}));
  return true;
}

// Blocks of 64 samples at 8 kHz: the mixer's resampler gives nothing for 32 reads.
bool TrackOfTinyBlocks(const std::string& path) {
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {8000, 1, 6, 6, 130}));
  return true;
}

// 1024 short streams that switch rate and channels, each starting the resampler afresh.
bool TrackSwitchingFormats(const std::string& path) {
  std::string chain;
  for (int serial = 1; serial <= 1024; ++serial) {
    const test::StreamShape shape =
        serial % 2 ? test::StreamShape{22050, 1, 8, 8, 4} : test::StreamShape{48000, 2, 8, 8, 4};
    chain += test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
  }
  WriteBytes(path, chain);
  return true;
}

// A real track whose tags loop one sample: the mixer would seek for every frame it plays.
bool TrackLoopingOneSample(const std::string& path) {
  return test::WriteOgg(path, 2000, {44100, 2, "-c LOOPSTART=44100 -c LOOPLENGTH=1"});
}

// Codeword lengths 1, 1 and 1, a tree the decoder cannot build: it opens the track, then stops
// it as it starts to decode.
bool TrackWithATreeThatOverfills(const std::string& path) {
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{2, 1, false, {1, 1, 1}}}), 1));
  return true;
}

// A window type Vorbis does not have, which the mixer calls no Ogg Vorbis at all.
bool TrackWithAWindowTypeVorbisDoesNotHave(const std::string& path) {
  test::SetupFields fields;
  fields.window_type = 3;
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{2}}, {}, fields), 1));
  return true;
}

// Two seconds from the encoder: pages 0 and 1 hold the headers, 2 to 5 the audio.
const int kEncodedSeconds = 2000;
const size_t kFirstAudioPage = 2;
const size_t kLastPage = 5;

// The encoder's track changed by the edit given, or false where no track can be made.
bool EditedTrack(const std::string& path, std::string (*edit)(const std::string&)) {
  const std::string track = Track(kEncodedSeconds);
  if (track.empty()) return false;
  WriteBytes(path, edit(track));
  return true;
}

// Its second audio page lost, to the decoder: the mixer stops there, 0.6 s in.
bool TrackWithAPageLost(const std::string& path) {
  return EditedTrack(path, [](const std::string& track) {
    return test::WithPagesLost(track, kFirstAudioPage + 1);
  });
}

// Its last page with granule position -1: the mixer cannot start it.
bool TrackWithNoEnd(const std::string& path) {
  return EditedTrack(path, [](const std::string& track) {
    return test::WithGranulePosition(track, kLastPage, -1);
  });
}

// Its first audio page with the lowest granule position: the mixer cannot start it.
bool TrackStartingAtTheLowestGranule(const std::string& path) {
  return EditedTrack(path, [](const std::string& track) {
    return test::WithGranulePosition(track, kFirstAudioPage, INT64_MIN);
  });
}

// A 192 kHz stream chained to an 8 kHz one whose last page has granule position -1.
bool TrackChainedToAStreamWithNoEnd(const std::string& path) {
  const std::string setup = test::VorbisSetup({{2}});
  WriteBytes(path, test::VorbisStream(setup, 1, 0, {192000, 1, 11, 11, 60}) +
                       test::VorbisStream(setup, 2, 0, {8000, 1, 8, 8, 40, 0, -1, -1, true}));
  return true;
}

// Streams as the encoder makes them of the samples given, two packets of 512-sample blocks each,
// which the decoder trims to their granule positions.
void WriteShortStreams(const std::string& path, int streams, uint32_t rate, int64_t samples) {
  std::string chain;
  for (int serial = 1; serial <= streams; ++serial) {
    const test::StreamShape shape{rate, 1, 9, 12, 2, 0, -1, samples};
    chain += test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
  }
  WriteBytes(path, chain);
}

bool TrackOfShortStreamsAt22kHz(const std::string& path) {
  WriteShortStreams(path, 120, 22050, 100);
  return true;
}

bool TrackOfShortStreamsAt8kHz(const std::string& path) {
  WriteShortStreams(path, 367, 8000, 40);
  return true;
}

// 11025 Hz multiplexed with 192 kHz: the decoder plays the first stream alone, and plays it fine.
bool TrackOfMultiplexedStreams(const std::string& path) {
  const std::string setup = test::VorbisSetup({{2}});
  WriteBytes(path, test::Multiplexed({test::VorbisStream(setup, 1, 0, {11025, 1, 8, 8, 100}),
                                      test::VorbisStream(setup, 2, 0, {192000, 1, 11, 11, 100})}));
  return true;
}

// One audio packet over 14000 pages of one lacing value each, none with a granule position,
// looped: each seek would read through all of them.
bool TrackOfPagesWithoutGranules(const std::string& path) {
  test::StreamShape shape;
  shape.packets = 1;
  shape.packet_bytes = 14000 * 255;
  shape.segments_per_page = 1;
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape,
                                      {"LOOPSTART=100", "LOOPEND=200"}));
  return true;
}

// 4.1 MB of a million empty comments, which the decoder would allocate one by one.
bool TrackOfAMillionComments(const std::string& path) {
  WriteBytes(path, test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {},
                                      std::vector<std::string>(1030000)));
  return true;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileStartTest,
    testing::Values(
        HostileStart{"MusicOverTheFileBudget",
                     "title.ogg",
                     TrackOverTheFileBudget,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: 50000000 bytes, more than the 4194304 "
                     "bytes a content file may have",
                     nullptr},
        HostileStart{"MusicWithTrailingZeros",
                     "title.ogg",
                     TrackWithTrailingZeros,
                     {},
                     0,
                     nullptr,
                     "Couldn't load music"},
        HostileStart{"MusicWithAHugeCodebook",
                     "title.ogg",
                     TrackWithAHugeCodebook,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: codebook 0 has 4194304 entries, more "
                     "than the 65536 a codebook may have",
                     nullptr},
        HostileStart{"MusicWithManyLargeCodebooks",
                     "title.ogg",
                     TrackWithManyLargeCodebooks,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: codebook 0 has 262144 entries, more "
                     "than the 65536 a codebook may have",
                     nullptr},
        HostileStart{"MusicAmongFalsePages",
                     "title.ogg",
                     TrackAmongFalsePages,
                     {},
                     0,
                     nullptr,
                     "Couldn't load music"},
        HostileStart{"MusicOfFalsePagesAlone",
                     "title.ogg",
                     FalsePagesAlone,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: no Ogg page in its first 65536 bytes, "
                     "where the decoder looks for one",
                     nullptr},
        HostileStart{"MusicWithManyResidues",
                     "title.ogg",
                     TrackWithManyResidues,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: residue 0 has 65536 decode map "
                     "entries in all, more than the 16384 a stream's residues may have",
                     nullptr},
        HostileStart{"MusicOfOneHertz",
                     "title.ogg",
                     TrackOfOneHertz,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: 1 Hz, outside the 1000 to 192000 Hz "
                     "the game plays",
                     nullptr},
        HostileStart{"MusicOfTinyBlocks",
                     "title.ogg",
                     TrackOfTinyBlocks,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: the mixer would read more than 10 "
                     "times in a row without finding anything to play, and stop the music: blocks "
                     "of 64 and 64 samples at 8000 Hz are too short for its resampler",
                     nullptr},
        HostileStart{"MusicSwitchingFormats",
                     "title.ogg",
                     TrackSwitchingFormats,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: the mixer would read more than 10 "
                     "times in a row without finding anything to play, and stop the music: streams "
                     "1 to 4 are too short for its resampler, which starts afresh at each change "
                     "of rate or channels",
                     nullptr},
        HostileStart{"MusicLoopingOneSample",
                     "title.ogg",
                     TrackLoopingOneSample,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: its loop from sample 44100 to 44101 "
                     "lasts 1 sample at 44100 Hz, and the mixer would seek back 44100 times a "
                     "second to play it on, which would take it more than a tenth of a core",
                     nullptr},
        HostileStart{"MusicWithAPageLost",
                     "title.ogg",
                     TrackWithAPageLost,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: its page 4 follows page 2, a hole at "
                     "which the mixer would stop the music",
                     nullptr},
        HostileStart{"MusicWithNoEnd",
                     "title.ogg",
                     TrackWithNoEnd,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: its last page has granule position "
                     "-1, which the decoder takes for no length, and the mixer would not start it",
                     nullptr},
        HostileStart{"MusicStartingAtTheLowestGranule",
                     "title.ogg",
                     TrackStartingAtTheLowestGranule,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: its granule positions, "
                     "-9223372036854775808 on its first audio page and 88200 on its last, which "
                     "the decoder takes for no length, and the mixer would not start it",
                     nullptr},
        HostileStart{"MusicChainedToAStreamWithNoEnd",
                     "title.ogg",
                     TrackChainedToAStreamWithNoEnd,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: stream 2: its last page has granule "
                     "position -1, which the decoder takes for no length, and the mixer would not "
                     "play the chain as it is",
                     nullptr},
        HostileStart{"MusicOfShortStreamsAt22kHz",
                     "title.ogg",
                     TrackOfShortStreamsAt22kHz,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: the mixer would read more than 10 "
                     "times in a row without finding anything to play, and stop the music: streams "
                     "1 to 11 are too short for its resampler: those between give it 100 samples "
                     "or fewer each, as the decoder gives them",
                     nullptr},
        HostileStart{"MusicOfShortStreamsAt8kHz",
                     "title.ogg",
                     TrackOfShortStreamsAt8kHz,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: the mixer would read more than 10 "
                     "times in a row without finding anything to play, and stop the music: streams "
                     "1 to 11 are too short for its resampler: those between give it 40 samples or "
                     "fewer each, as the decoder gives them",
                     nullptr},
        HostileStart{"MusicOfMultiplexedStreams",
                     "title.ogg",
                     TrackOfMultiplexedStreams,
                     {},
                     0,
                     nullptr,
                     "Couldn't load music"},
        HostileStart{"NoSoundDevice", nullptr, nullptr, NoSoundDevice(), 0,
                     "No sound: Audio target 'no-such-audio-driver' not available",
                     "Couldn't load"},
        HostileStart{"NoDisplay", nullptr, nullptr, NoDisplay(), 1,
                     "Unable to create window: no display", nullptr},
        HostileStart{"ErrorStreamClosed", nullptr, nullptr,
                     WithErrorStream(test::Program::ErrorStream::kClosed), 0, nullptr, nullptr},
        HostileStart{"ErrorStreamWithoutReader", nullptr, nullptr,
                     WithErrorStream(test::Program::ErrorStream::kPipeWithoutReader), 0, nullptr,
                     nullptr},
        HostileStart{"MissingMusic",
                     nullptr,
                     nullptr,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: No such file or directory",
                     nullptr},
        HostileStart{"MusicWithATreeThatOverfills",
                     "title.ogg",
                     TrackWithATreeThatOverfills,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: codebook 0 has codeword lengths that "
                     "overfill its tree",
                     nullptr},
        HostileStart{"MusicWithAWindowTypeVorbisDoesNotHave",
                     "title.ogg",
                     TrackWithAWindowTypeVorbisDoesNotHave,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: mode 0 has window type 3, which "
                     "Vorbis does not have",
                     nullptr},
        HostileStart{"MusicOfPagesWithoutGranules",
                     "title.ogg",
                     TrackOfPagesWithoutGranules,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: 11 pages in a row have no granule "
                     "position, more than the 10 the decoder may read through at each seek",
                     nullptr},
        HostileStart{"MusicOfAMillionComments",
                     "title.ogg",
                     TrackOfAMillionComments,
                     {},
                     0,
                     "Couldn't load music content/title.ogg: its comment header declares 1030001 "
                     "comments, more than the 1024 a stream may have",
                     nullptr}),
    [](const testing::TestParamInfo<HostileStart>& info) { return std::string(info.param.label); });

}  // namespace
