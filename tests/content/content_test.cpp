// The game's own content/: every file the game loads is there, decodes, and is large enough
// for the grid the game reads it with.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/content/content_file.h"
#include "engine/content/png.h"
#include "engine/content/png_decoder.h"
#include "tests/support/helpers.h"

namespace {

// Points at the content under the source tree, not at a temporary copy, so these tests check the
// files the game ships.
const std::string kContent = std::string(TESSMERE_SOURCE_DIR) + "/content/";

struct Picture {
  const char* name;
  int min_width;
  int min_height;
};

// Lower bounds only; a larger picture passes the grid test, and the budget test caps each side on
// its own.
const Picture kPictures[] = {
    {"tiles.png", 128, 112},  {"map.png", 64, 192},      {"char.png", 64, 96},
    {"box.png", 24, 24},      {"Halfling.png", 128, 96}, {"title.png", 512, 480},
    {"ending.png", 512, 480}, {"orb.png", 128, 128},     {"arrow.png", 8, 5},
};

const char* const kSamples[] = {"item.wav", "grind.wav", "bump.wav"};
const char* const kTracks[] = {"title.ogg", "ambient.ogg", "cave.ogg"};

class ContentTest : public testing::Test {
 protected:
  // Opens the audio device once for the whole suite, because the sample and track tests load
  // through the mixer.
  static void SetUpTestSuite() {
    SDL_Init(SDL_INIT_AUDIO);
    Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    SDL_Quit();
  }
};

TEST_F(ContentTest, EveryPictureLoadsAndCoversItsGrid) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.name);
    SDL_Surface* surface = IMG_Load((kContent + picture.name).c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_GE(surface->w, picture.min_width);
    EXPECT_GE(surface->h, picture.min_height);
    // Freed only after both EXPECTs, which report and carry on; a null surface has already
    // returned through the ASSERT.
    SDL_FreeSurface(surface);
  }
}

// Far inside the budget, so that a modder's larger files still load; and decoded by the game from
// the chunks it keeps, the pictures are what SDL_image makes of the whole files.
TEST_F(ContentTest, EveryFileIsWithinTheContentBudget) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.name);
    const ContentFile file(kContent + picture.name);
    ASSERT_TRUE(file.loaded()) << file.reason();
    Uint32 width = 0;
    Uint32 height = 0;
    std::string reason;
    ASSERT_TRUE(Png::ReadSize(file.bytes(), width, height, reason)) << reason;
    // Width and height are each compared with kPictureSide separately, so a long thin picture
    // passes when both sides are within it.
    EXPECT_LE(width, static_cast<Uint32>(ContentBudget::kPictureSide));
    EXPECT_LE(height, static_cast<Uint32>(ContentBudget::kPictureSide));
    SDL_Surface* whole = IMG_Load((kContent + picture.name).c_str());
    SDL_Surface* from_kept = PngDecoder::Decode(Png::PixelsOnly(file.bytes()), reason);
    EXPECT_TRUE(test::SameSurface(whole, from_kept)) << reason;
    // Both surfaces are freed even when the comparison failed, since EXPECT_TRUE does not leave
    // the loop.
    SDL_FreeSurface(whole);
    SDL_FreeSurface(from_kept);
  }
  // Samples and tracks get only the load check here; what they decode to is tested in the two
  // tests at the end.
  for (const char* name :
       {kSamples[0], kSamples[1], kSamples[2], kTracks[0], kTracks[1], kTracks[2]}) {
    const ContentFile file(kContent + name);
    EXPECT_TRUE(file.loaded()) << name << ": " << file.reason();
  }
}

TEST_F(ContentTest, FontGlyphsAreLightOnTransparency) {
  SDL_Surface* loaded = IMG_Load((kContent + "Halfling.png").c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA8888 fixes the layout of each 32-bit pixel, red in the top byte and alpha in the low one,
  // so below & 255 reads alpha and >> 24 reads red.
  SDL_Surface* font = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(loaded);
  auto pixel = [font](int x, int y) {
    // pitch is in bytes, so dividing it by 4 gives the row stride in 32-bit pixels.
    return static_cast<const uint32_t*>(font->pixels)[y * font->pitch / 4 + x];
  };
  // The space cell is empty; the letter H (row 2, column 8) has a light, opaque pixel.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, y) & 255, 0u);
  // Cells are 8 by 16 pixels, so row 2, column 8 spans x 64 to 71 and y 32 to 47; light means
  // fully opaque with red above 160.
  bool light = false;
  for (int y = 32; y < 48; ++y)
    for (int x = 64; x < 72; ++x)
      light = light || ((pixel(x, y) & 255) == 255 && (pixel(x, y) >> 24) > 160);
  EXPECT_TRUE(light);
  SDL_FreeSurface(font);
}

TEST_F(ContentTest, EverySampleLoadsAndHasSound) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    Mix_Chunk* chunk = Mix_LoadWAV((kContent + name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // alen is the decoded length in bytes, so zero would mean a sample with no sound at all.
    EXPECT_GT(chunk->alen, 0u);
    Mix_FreeChunk(chunk);
  }
}

TEST_F(ContentTest, EveryTrackLoadsAndLastsAMinute) {
  for (const char* name : kTracks) {
    SCOPED_TRACE(name);
    Mix_Music* music = Mix_LoadMUS((kContent + name).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // Checking the type makes a track of another format under an .ogg name fail here, even when
    // the mixer plays it.
    EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG);
    EXPECT_GE(Mix_MusicDuration(music), 60.0);
    Mix_FreeMusic(music);
  }
}

}  // namespace
