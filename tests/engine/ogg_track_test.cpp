#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <memory>
#include <string>
#include <vector>

#include "engine/content/vorbis.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/helpers.h"
#include "tests/support/vorbis_stream.h"

namespace {

const size_t kVersionAt = 4;

// A second of silence at 44.1 kHz in pages of 20 packets: pages 0 and 1 hold the headers, 2 to 19
// the audio.
std::string Paged(int serial = 1) {
  test::StreamShape shape;
  shape.packets = 350;
  shape.packets_per_page = 20;
  return test::VorbisStream(test::VorbisSetup({{2}}), serial, 0, shape);
}

// Where the page of the index given starts, or the end of the bytes past the last.
size_t PageStart(const std::string& bytes, size_t index) {
  size_t at = 0;
  for (size_t i = 0; i < index && at < bytes.size(); ++i) at += test::OggPageSize(bytes, at);
  return at;
}

std::string Page(const std::string& bytes, size_t index) {
  const size_t at = PageStart(bytes, index);
  return bytes.substr(at, test::OggPageSize(bytes, at));
}

std::string InsertedBefore(const std::string& bytes, size_t index, const std::string& more) {
  std::string changed = bytes;
  return changed.insert(PageStart(bytes, index), more);
}

std::string Without(const std::string& bytes, size_t index) {
  std::string changed = bytes;
  return changed.erase(PageStart(bytes, index), test::OggPageSize(bytes, PageStart(bytes, index)));
}

// A bit of the page's body flipped: its check fails.
std::string WithABitFlipped(const std::string& bytes, size_t index) {
  std::string changed = bytes;
  const size_t at = PageStart(bytes, index);
  changed[at + test::OggPageSize(bytes, at) - 1] ^= 0x10;
  return changed;
}

// The page marked as another version of Ogg, its check made right.
std::string OfVersionOne(const std::string& bytes, size_t index) {
  std::string changed = bytes;
  const size_t at = PageStart(bytes, index);
  changed[at + kVersionAt] = 1;
  test::MatchOggCheck(changed, at);
  return changed;
}

// The track multiplexed with a stream that is not Vorbis, whose pages of the bytes given lie
// before the track's page of the index given, as many as make the bytes given.
std::string AmongForeignPages(const std::string& track, size_t index, size_t bytes,
                              size_t page_bytes = 1) {
  const size_t page = 28 + page_bytes;
  const std::string other =
      test::NotVorbisStream(static_cast<int>((bytes + page - 1) / page), page_bytes, 99);
  const size_t first = test::OggPageSize(other, 0);
  return InsertedBefore(InsertedBefore(track, index, other.substr(first)), 1,
                        other.substr(0, first));
}

// A copy of the page after it, numbered as the next.
std::string WithANextPage(const std::string& bytes, size_t index) {
  std::string page = Page(bytes, index);
  page[18] = static_cast<char>(page[18] + 1);
  test::MatchOggCheck(page, 0);
  return InsertedBefore(bytes, index + 1, page);
}

// Two seconds of silence in packets of 300 bytes, 4 to a page, with false starts of pages that
// each claim some 40 KB before each of its audio pages from the fourth to the one given.
std::string AmongFalsePages(size_t last_page, int captures) {
  test::StreamShape shape;
  shape.packets = 700;
  shape.packets_per_page = 4;
  shape.packet_bytes = 300;
  std::string track = test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, shape);
  const std::string one = "OggS" + std::string(60, '\xFF');
  std::string falses;
  for (int i = 0; i < captures; ++i) falses += one;
  for (size_t page = last_page; page >= 4; --page) track = InsertedBefore(track, page, falses);
  return track;
}

enum class Mixer { kPlays, kStops, kOpensNot };

// The game, and the plain mixer beside it, on the same device.
class OggTrackTest : public test::AudioFixture {
 protected:
  // What the plain mixer does with the file, looping it for as long as the game is watched, and
  // the length it opens it with.
  Mixer PlainMixer(const std::string& name, double& seconds) {
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();  // libvorbisfile's own leak of a chain it cannot open
#endif
    Mix_Music* track = Mix_LoadMUS(content.content_path(name).c_str());
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
    if (track == nullptr) return Mixer::kOpensNot;
    seconds = Mix_MusicDuration(track);
    Mix_PlayMusic(track, -1);
    for (int waited = 0; waited < kWatchMs && Mix_PlayingMusic() == 1; waited += 10) SDL_Delay(10);
    const bool stopped = Mix_PlayingMusic() == 0;
    Mix_HaltMusic();
    Mix_FreeMusic(track);
    return stopped ? Mixer::kStops : Mixer::kPlays;
  }

  // Past the middle of the one-second tracks below, where their pages are damaged.
  static const int kWatchMs = 700;
};

// Each shape of a track's pages, as the game takes it and as the plain mixer plays it. The game
// plays what it takes whole, as the mixer does, and refuses the rest in one line whose cause is
// true: a hole where the mixer would stop or not open it, or what would cost its seeks too much.
TEST_F(OggTrackTest, PagesArePlayedAsTheMixerPlaysThemOrRefusedForWhatTheyAre) {
  const std::string track = Paged();
  const std::string chain = Paged() + Paged(2);
  const std::string short_track =
      test::VorbisStream(test::VorbisSetup({{2}}), 1, 0, {44100, 1, 8, 11, 100, 20});
  const std::string loop_of_10 = test::VorbisStream(
      test::VorbisSetup({{2}}), 1, 0, {44100, 1, 8, 11, 350, 20}, {"LOOPSTART=0", "LOOPEND=10"});
  const std::string among_300_kb = AmongForeignPages(track, 10, 300000, 255);
  const std::string chained_after_300_kb = AmongForeignPages(track, 20, 300000, 255) + Paged(2);
  const std::string hole = ", a hole at which the mixer would stop the music";
  const std::string header_hole =
      ": a hole among its headers, at which the decoder would not open the track";
  const std::string unstarted =
      "a page of a stream whose first page is missing or fails its check lies after its last "
      "page, at byte ";
  const std::string unstarted_end =
      ": the decoder would take it for a stream chained on, without headers, and would not open "
      "the track";
  struct Case {
    std::string label;
    std::string bytes;
    std::string refusal;  // empty: the game plays it
    Mixer mixer;
  };
  const std::vector<Case> cases = {
      {"a stray byte between two audio pages", InsertedBefore(track, 10, "x"), "", Mixer::kPlays},
      {"4 KB of zeros between two audio pages", InsertedBefore(track, 10, std::string(4096, '\0')),
       "", Mixer::kPlays},
      {"an audio page that fails its check", WithABitFlipped(track, 10),
       "its page 10 fails its check" + hole, Mixer::kStops},
      {"an audio page of another version, its check made right", OfVersionOne(track, 10),
       "its page 10 is of Ogg version 1, which the decoder passes by" + hole, Mixer::kStops},
      {"an audio page dropped", Without(track, 10), "its page 11 follows page 9" + hole,
       Mixer::kStops},
      {"an audio page repeated", InsertedBefore(track, 11, Page(track, 10)),
       "its page 10 is repeated" + hole, Mixer::kStops},
      {"the end page repeated", short_track + Page(short_track, 6),
       "its page 6 is repeated after its end page" + hole, Mixer::kStops},
      {"a page numbered on after the end page", WithANextPage(track, 19), "", Mixer::kPlays},
      {"the page of the comment and setup headers fails its check", WithABitFlipped(track, 1),
       "its page 1 fails its check, and with it the comment and setup headers" + header_hole,
       Mixer::kOpensNot},
      {"the page of the comment and setup headers dropped", Without(track, 1),
       "its page 2 follows page 0" + header_hole, Mixer::kOpensNot},
      {"stream 2's page of headers dropped", Without(chain, 21),
       "stream 2: its page 2 follows page 0" + header_hole, Mixer::kOpensNot},
      {"stream 2's first page fails its check", WithABitFlipped(chain, 20),
       unstarted + std::to_string(PageStart(chain, 21)) + unstarted_end, Mixer::kOpensNot},
      {"stream 2's first page dropped", Without(chain, 20),
       unstarted + std::to_string(PageStart(chain, 20)) + unstarted_end, Mixer::kOpensNot},
      {"stream 1's end page dropped", Without(chain, 19), "", Mixer::kPlays},
      {"stream 2's audio page dropped", Without(chain, 30),
       "stream 2: its page 11 follows page 9" + hole, Mixer::kPlays},
      {"cut after its first page", track.substr(0, PageStart(track, 1)),
       "its pages end before its comment and setup headers, and the decoder would not open the "
       "track",
       Mixer::kOpensNot},
      {"a chain cut after stream 2's first page", chain.substr(0, PageStart(chain, 21)),
       "stream 2: its pages end before its comment and setup headers, and the decoder would not "
       "open the track",
       Mixer::kOpensNot},
      {"cut in an audio page", track.substr(0, PageStart(track, 10) + 100), "", Mixer::kPlays},
      {"a chain cut in an audio page", chain.substr(0, PageStart(chain, 30) + 50), "",
       Mixer::kPlays},
      {"a damaged page after the end page", track + WithABitFlipped(Page(track, 19), 0), "",
       Mixer::kPlays},
      {"100 KB of another stream's pages between two audio pages",
       AmongForeignPages(track, 10, 100000), "", Mixer::kPlays},
      {"100 KB of another stream's pages after the end page", AmongForeignPages(track, 20, 100000),
       "", Mixer::kPlays},
      {"300 KB of another stream's pages after the end page",
       AmongForeignPages(track, 20, 300000, 255), "", Mixer::kPlays},
      {"300 KB of another stream's pages between two audio pages", among_300_kb,
       "more than 262144 bytes of other streams' pages or of no page, as the decoder's page sync "
       "reads and checks them, follow its page 9, before what starts as a page of the track at "
       "byte " +
           std::to_string(among_300_kb.find(Page(track, 10))) +
           ": more than the decoder may read through at each seek",
       Mixer::kPlays},
      {"a stream chained after 300 KB of another stream's pages", chained_after_300_kb,
       "more than 262144 bytes of other streams' pages or of no page, as the decoder's page sync "
       "reads and checks them, follow its page 19, before what starts as a page of the track at "
       "byte " +
           std::to_string(chained_after_300_kb.size() - track.size()) +
           ": more than the decoder may read through at each seek",
       Mixer::kPlays},
      {"6 false starts of pages between two audio pages", AmongFalsePages(4, 6),
       "more than 262144 bytes of other streams' pages or of no page, as the decoder's page sync "
       "reads and checks them, follow its page 3, before what starts as a page of the track at "
       "byte 3024: more than the decoder may read through at each seek",
       Mixer::kPlays},
      {"5 false starts of pages between each two of 100 audio pages", AmongFalsePages(103, 5),
       "other streams' pages and bytes that are no page lie among its pages, which the decoder's "
       "page sync would read and check as more than 16777216 bytes in all",
       Mixer::kPlays},
      {"a loop of 10 samples after 60 KB of another stream's pages",
       AmongForeignPages(loop_of_10, 2, 60000),
       "its loop from sample 0 to 10 lasts 10 samples at 44100 Hz, and the mixer would seek back "
       "4410 times a second to play it on, which would take it more than a tenth of a core",
       Mixer::kPlays},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Vorbis::Refusal(c.bytes, Vorbis::Device{}), c.refusal) << c.label;
    const std::string name = "track" + std::to_string(i) + ".ogg";
    content.write_file(name, c.bytes);
    double seconds = 0;
    EXPECT_EQ(PlainMixer(name, seconds), c.mixer) << c.label;
    if (!c.refusal.empty()) continue;
    // The game hands the mixer the whole track, which plays past what lies between its pages.
    test::StderrCapture captured;
    Mix_Music* music = audio->load_music(name);
    ASSERT_NE(music, nullptr) << c.label;
    EXPECT_NEAR(Mix_MusicDuration(music), seconds, 1e-9) << c.label;
    audio->play_music(name, true);
    SDL_Delay(kWatchMs);
    audio->report_stopped_music();
    EXPECT_TRUE(audio->music_playing()) << c.label;
    EXPECT_EQ(captured.text(), "") << c.label;
    audio->stop_music();
  }
}

}  // namespace
