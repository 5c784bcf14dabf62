#include "engine/content/vorbis.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/vorbis_stream.h"

namespace {

using test::Codebook;
using test::Residue;
using test::SetupFields;

// A codebook of values, as floor 0 and the residues' stages decode from.
const Codebook kValues{2, 1, true};

// A setup header of the codebooks, residues and fields given, over half a second of silence
// in the fields' channels.
std::string Track(const std::vector<Codebook>& codebooks, const std::vector<Residue>& residues = {},
                  const SetupFields& fields = {}, int serial = 1) {
  test::StreamShape shape;
  shape.channels = fields.channels;
  return test::VorbisStream(test::VorbisSetup(codebooks, residues, fields), serial, 0, shape);
}

// A stream the mixer plays through in a few hundredths of a second.
std::string AShortStream() {
  test::StreamShape shape;
  shape.packets = 10;
  return test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape);
}

// One field damaged in a header the decoder takes, of a codebook of values and one of none.
std::string Damaged(void (*damage)(SetupFields&), SetupFields fields = {}) {
  damage(fields);
  return Track({kValues, {2}}, {}, fields);
}

SetupFields Floor0() {
  SetupFields fields;
  fields.floor_type = 0;
  return fields;
}

// Floor 1 of one post, in a class of one subclass.
SetupFields Floor1OfAPost() {
  SetupFields fields;
  fields.range_bits = 2;
  fields.posts = {1};
  return fields;
}

// The short stream with one byte of its comment header set: the test's header is the packet
// type, "vorbis", a vendor of 4 bytes, a count of 1, a comment of 8 bytes and the framing bit.
const size_t kCommentCountAt = 15;
const size_t kCommentFramingAt = 31;
std::string WithCommentHeaderByte(size_t at, char value) {
  std::string stream = AShortStream();
  const size_t header = stream.find("\x03vorbis");
  stream[header + at] = value;
  test::MatchOggCheck(stream, stream.rfind("OggS", header));
  return stream;
}

std::string Damaged(const Residue& residue) { return Track({kValues, {2}}, {residue}); }

struct Case {
  std::string label;
  std::string bytes;
  std::string refusal;  // empty: it plays
};

// The mixer opened on the device the game asks for; the decoder is the one it plays with.
class SetupHeaderTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_Init(SDL_INIT_AUDIO);
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_Quit();
  }

  // Whether the mixer opens the track and still plays it a fifth of a second on: the decoder
  // refuses some headers as it opens the stream, others only once it starts to decode.
  static bool MixerPlaysOn(const std::string& bytes) {
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), bytes.size()), 1);
    if (music == nullptr) return false;
    bool playing = Mix_PlayMusic(music, -1) == 0;
    for (int i = 0; i < 20 && playing; ++i) {
      SDL_Delay(10);
      playing = Mix_PlayingMusic() != 0;
    }
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    return playing;
  }

  static void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
      EXPECT_EQ(MixerPlaysOn(c.bytes), c.refusal.empty()) << c.label;
    }
  }
};

// The decoder builds each codebook's tree only when it starts to decode: a track whose tree it
// cannot build opens, then never sounds.
TEST_F(SetupHeaderTest, CodewordLengthsMustMakeAFullTree) {
  const std::string overfill = "codebook 0 has codeword lengths that overfill its tree";
  const std::string short_of_full = "codebook 0 has codeword lengths that do not fill its tree";
  const std::vector<uint32_t> up_to_32_bits = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                               23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 32};
  const std::vector<Case> cases = {
      {"lengths 1, 1, 1", Track({{2, 1, false, {1, 1, 1}}}), overfill},
      {"lengths 2, 2, 2", Track({{2, 1, false, {2, 2, 2}}}), short_of_full},
      {"a run of three entries of one bit", Track({{3}}), overfill},
      {"a single used entry of two bits", Track({{2, 1, false, {0, 2}}}), short_of_full},
      {"a second codebook short of full, used by nothing", Track({{2}, {2, 1, false, {1, 2}}}),
       "codebook 1 has codeword lengths that do not fill its tree"},
      {"the second stream of a chain",
       AShortStream() + Track({{2, 1, false, {1, 1, 1}}}, {}, {}, 2), "stream 2: " + overfill},
      {"one bit too many of 32", Track({{2, 1, false, {1, 1, 32}}}), overfill},
      {"a single entry of one bit", Track({{1}}), ""},
      {"a single used entry of one bit among unused ones", Track({{2, 1, false, {0, 1, 0}}}), ""},
      {"unused entries among a full tree", Track({{2, 1, false, {2, 0, 2, 1, 0}}}), ""},
      {"no used entry", Track({{2, 1, false, {0, 0}}}), ""},
      {"codewords of up to 32 bits", Track({{2, 1, false, up_to_32_bits}}), ""},
  };
  Check(cases);
}

// The decoder refuses these as it opens the stream; the mixer then says the file is not Ogg
// Vorbis at all, and the game names the field instead.
TEST_F(SetupHeaderTest, EveryFieldTheDecoderRefusesIsNamed) {
  const std::vector<Case> cases = {
      {"a time transform's type", Damaged([](SetupFields& f) { f.time_type = 1; }),
       "time transform 0 has type 1, which Vorbis does not have"},
      {"a floor's type", Damaged([](SetupFields& f) { f.floor_type = 2; }),
       "floor 0 has type 2, which Vorbis does not have"},
      {"floor 0's order", Damaged([](SetupFields& f) { f.order = 0; }, Floor0()),
       "floor 0 has order 0"},
      {"floor 0's rate", Damaged([](SetupFields& f) { f.rate = 0; }, Floor0()),
       "floor 0 has rate 0"},
      {"floor 0's bark map", Damaged([](SetupFields& f) { f.bark_map = 0; }, Floor0()),
       "floor 0 has a bark map of size 0"},
      {"floor 0's codebook", Damaged([](SetupFields& f) { f.floor0_books = {7}; }, Floor0()),
       "floor 0 uses codebook 7, which the stream does not have"},
      {"floor 0's codebook of no values",
       Damaged([](SetupFields& f) { f.floor0_books = {1}; }, Floor0()),
       "floor 0 uses codebook 1, which has no values"},
      {"floor 1's post repeated", Damaged([](SetupFields& f) {
         f.range_bits = 8;
         f.posts = {128, 64, 128};
       }),
       "floor 0 repeats post 128"},
      {"floor 1's post on its start", Damaged([](SetupFields& f) { f.posts = {0}; }),
       "floor 0 repeats post 0"},
      {"floor 1's posts past 63", Damaged([](SetupFields& f) {
         f.range_bits = 7;
         f.partition_posts = 8;
         for (uint32_t x = 1; x <= 64; ++x) f.posts.push_back(x);
       }),
       "floor 0 has more than 63 posts between its ends"},
      {"floor 1's class codebook",
       Damaged([](SetupFields& f) { f.class_book = 2; }, Floor1OfAPost()),
       "floor 0 picks the subclass of class 0 by codebook 2, which the stream does not have"},
      {"floor 1's subclass codebook",
       Damaged([](SetupFields& f) { f.subclass_book = 2; }, Floor1OfAPost()),
       "floor 0 codes a subclass of class 0 by codebook 2, which the stream does not have"},
      {"a residue's type", Damaged(Residue{1, 0, {}, 3}),
       "residue 0 has type 3, which Vorbis does not have"},
      {"a residue's stage codebook", Damaged(Residue{1, 0, {0, 2}}),
       "residue 0 uses codebook 2, which the stream does not have"},
      {"a residue's stage codebook of no values", Damaged(Residue{1, 0, {1}}),
       "residue 0 uses codebook 1, which has no values"},
      {"a mapping's type", Damaged([](SetupFields& f) { f.mapping_type = 1; }),
       "mapping 0 has type 1, which Vorbis does not have"},
      {"a coupling of a channel with itself", Damaged([](SetupFields& f) {
         f.channels = 2;
         f.couplings = {{0, 1}, {1, 1}};
       }),
       "mapping 0 couples channel 1 with itself"},
      {"a coupling of mono", Damaged([](SetupFields& f) {
         f.couplings = {{0, 0}};
       }),
       "mapping 0 couples channel 0 with itself"},
      {"a coupled channel past the stream's", Damaged([](SetupFields& f) {
         f.channels = 3;
         f.couplings = {{0, 3}};
       }),
       "mapping 0 couples channel 3, where the stream has channels 0 to 2"},
      {"a mapping's reserved bits", Damaged([](SetupFields& f) { f.reserved = 2; }),
       "mapping 0 has its reserved bits set"},
      {"a channel's submap", Damaged([](SetupFields& f) {
         f.channels = 2;
         f.submaps = 2;
         f.channel_submaps = {1, 2};
       }),
       "mapping 0 puts channel 1 in submap 2 of its 2"},
      {"a submap's floor", Damaged([](SetupFields& f) { f.mapping_floor = 1; }),
       "mapping 0 uses floor 1, which the stream does not have"},
      {"a submap's residue", Damaged([](SetupFields& f) { f.mapping_residue = 1; }),
       "mapping 0 uses residue 1, which the stream does not have"},
      {"a mode's window type", Damaged([](SetupFields& f) { f.window_type = 3; }),
       "mode 0 has window type 3, which Vorbis does not have"},
      {"a mode's transform type", Damaged([](SetupFields& f) { f.transform_type = 1; }),
       "mode 0 has transform type 1, which Vorbis does not have"},
      {"a mode's mapping", Damaged([](SetupFields& f) { f.mode_mapping = 1; }),
       "mode 0 uses mapping 1, which the stream does not have"},
      {"the framing bit", Damaged([](SetupFields& f) { f.framing = false; }),
       "the setup header's framing bit is not set"},
      {"the packet type", test::VorbisStream("\x03" + test::VorbisSetup({{2}}).substr(1), 1),
       "the third packet is not a setup header"},
  };
  Check(cases);
}

// What the fields above may be, at the edges the decoder still takes.
// The comment header comes before the setup header, and the decoder refuses the stream for it
// as well; the game names what is wrong with it.
TEST_F(SetupHeaderTest, ACommentHeaderTheDecoderRefusesIsNamed) {
  Check({
      {"a header of another type", WithCommentHeaderByte(0, 4),
       "its second packet is not a comment header"},
      {"a comment more than it holds", WithCommentHeaderByte(kCommentCountAt, 2),
       "its comment header counts more than it holds"},
      {"no framing bit", WithCommentHeaderByte(kCommentFramingAt, 0),
       "its comment header does not end in a framing bit"},
      {"as it is", AShortStream(), ""},
  });
}

TEST_F(SetupHeaderTest, FieldsTheDecoderTakesPass) {
  SetupFields floor1;
  floor1.range_bits = 8;
  floor1.posts = {255, 1, 128};
  floor1.partition_posts = 3;
  floor1.class_book = 0;
  floor1.subclass_book = 0;
  SetupFields stereo;
  stereo.channels = 2;
  stereo.couplings = {{0, 1}, {1, 0}};
  stereo.submaps = 2;
  stereo.channel_submaps = {1, 0};
  const std::vector<Case> cases = {
      {"floor 0 of a codebook of values", Track({kValues}, {}, Floor0()), ""},
      {"floor 1 of posts to the end, with subclasses", Track({{2}}, {}, floor1), ""},
      {"residue stages of codebooks of values", Track({{2}, kValues}, {{1, 0, {1, 1, 1}}}), ""},
      {"stereo coupled both ways, in two submaps", Track({{2}}, {}, stereo), ""},
  };
  Check(cases);
}

// libvorbis takes a codebook of no dimensions where it decodes whole entries (floor 1, or a
// codebook nothing uses) and where it adds no values (a residue of type 1 or 2, whose vectors then
// end at once), and refuses one where it reads vectors of them (floor 0, a residue's classes).
TEST_F(SetupHeaderTest, CodebooksOfNoDimensionsAreTakenWhereTheDecoderTakesThem) {
  const Codebook none{2, 0};
  Codebook values_of_none{2, 0};
  values_of_none.every_value = true;
  const Codebook lattice_of_none{2, 0, true};
  SetupFields floor1 = Floor1OfAPost();
  floor1.class_book = 1;
  floor1.subclass_book = 1;
  SetupFields floor0 = Floor0();
  floor0.floor0_books = {1};
  Check({
      {"a codebook nothing uses", Track({{2}, none}), ""},
      {"floor 1's class and subclass codebook", Track({{2}, none}, {}, floor1), ""},
      {"a residue's stage codebook, of type 1", Track({{2}, values_of_none}, {{1, 0, {1}, 1}}), ""},
      {"a residue's stage codebook, of type 2", Track({{2}, values_of_none}, {{1, 0, {1}, 2}}), ""},
      {"a lattice of no entries in use", Track({{2}, {2, 0, true, {0, 0}}}), ""},
      {"floor 0's codebook", Track({{2}, values_of_none}, {}, floor0),
       "floor 0 uses codebook 1, which has no dimensions"},
      {"a residue's class codebook", Track({{2}, none}, {{1, 1}}),
       "residue 0 is classified by codebook 1, which has no dimensions"},
  });
  // The mixer would never come back from these: the game alone is asked.
  const std::vector<Case> refused = {
      {"a lattice", Track({{2}, lattice_of_none}),
       "codebook 1 has a lattice of values over no dimensions, on which the decoder would hang "
       "as it sets the stream up"},
      {"a lattice as a residue's stage codebook", Track({{2}, lattice_of_none}, {{1, 0, {1}, 1}}),
       "codebook 1 has a lattice of values over no dimensions, on which the decoder would hang "
       "as it sets the stream up"},
      {"a residue's stage codebook, of type 0", Track({{2}, values_of_none}, {{1, 0, {1}, 0}}),
       "residue 0 of type 0 decodes by codebook 1, which has no dimensions, and the decoder "
       "would divide by them"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
  }
}

}  // namespace
