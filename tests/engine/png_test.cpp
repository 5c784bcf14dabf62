#include "engine/content/png.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/content/bytes.h"
#include "engine/content/content_file.h"
#include "engine/content/png_decoder.h"
#include "tests/support/helpers.h"
#include "tests/support/png_bytes.h"

namespace {

struct Size {
  int width;
  int height;
};

// A PNG written by libpng itself, of every layout the decoder treats differently.
struct Layout {
  const char* label;
  int bit_depth;
  int colour_type;
  int interlace;
  bool transparency;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.label; }

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void SetPalette(png_structp png, png_infop info, const Layout& layout) {
  const int entries = 1 << layout.bit_depth;
  std::vector<png_color> palette(entries);
  for (int i = 0; i < entries; ++i) {
    palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                  static_cast<png_byte>(i * 3)};
  }
  png_set_PLTE(png, info, palette.data(), entries);
  if (!layout.transparency) return;
  // One index wholly transparent in a 4-bit palette, several partly so in an 8-bit one.
  std::vector<png_byte> alpha(entries, 255);
  alpha[2] = 0;
  if (layout.bit_depth == 8) alpha[5] = 100;
  png_set_tRNS(png, info, alpha.data(), entries, nullptr);
}

// Every ancillary chunk the game has no use for, compressed ones among them.
void SetAncillaryChunks(png_structp png, png_infop info) {
  static char key[] = "Comment";
  static char long_text[2000];
  std::memset(long_text, 'a', sizeof long_text - 1);
  png_text texts[3] = {};
  const int compressions[3] = {PNG_TEXT_COMPRESSION_NONE, PNG_TEXT_COMPRESSION_zTXt,
                               PNG_ITXT_COMPRESSION_zTXt};
  for (int i = 0; i < 3; ++i) {
    texts[i].compression = compressions[i];
    texts[i].key = key;
    texts[i].text = long_text;
  }
  png_set_text(png, info, texts, 3);
  png_set_gAMA(png, info, 0.45);
  png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
}

// libpng writes only a profile it can make sense of, so this one is put in by hand after the
// header chunk: a name, then the compressed profile.
std::string WithColourProfile(const std::string& png) {
  std::string profile;
  test::PutBigEndian32(profile, 600);  // its own length comes first
  profile.append(596, '\x11');
  const std::string chunk =
      test::PngChunk("iCCP", std::string("profile\0\0", 9) + test::ZlibCompressed(profile));
  const size_t after_header = 8 + 25;
  return png.substr(0, after_header) + chunk + png.substr(after_header);
}

std::string WritePng(const Layout& layout, int width, int height) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &bytes, Append, nullptr);
  png_set_IHDR(png, info, width, height, layout.bit_depth, layout.colour_type, layout.interlace,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (layout.colour_type == PNG_COLOR_TYPE_PALETTE) {
    SetPalette(png, info, layout);
  } else if (layout.transparency) {
    png_color_16 key = {};
    key.red = key.green = key.blue = key.gray = 3;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  SetAncillaryChunks(png, info);
  png_write_info(png, info);
  std::vector<std::vector<png_byte>> rows(height,
                                          std::vector<png_byte>(png_get_rowbytes(png, info)));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) rows[y][x] = static_cast<png_byte>(x * 37 + y * 11);
    pointers.push_back(rows[y].data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return WithColourProfile(bytes);
}

// SDL_image's decoding, which the game's must match.
SDL_Surface* ReferenceDecode(const std::string& bytes) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = IMG_LoadPNG_RW(stream);
  SDL_RWclose(stream);
  return surface;
}

// The game's decoding; whatever libpng says must stay out of the standard error stream.
SDL_Surface* Decode(const std::string& bytes, std::string& reason) {
  test::StderrCapture err;
  SDL_Surface* surface = PngDecoder::Decode(bytes, reason);
  EXPECT_EQ(err.text(), "");
  return surface;
}

// Sizes at which passes of an interlaced picture are empty, and one with every pass full.
const Size kSizes[] = {{37, 23}, {1, 1}, {2, 3}, {5, 1}, {1, 9}, {8, 8}};

class PngPixelsOnly : public testing::TestWithParam<Layout> {};

TEST_P(PngPixelsOnly, DecodesToSdlImagesSurfaceWithoutTheUnusedChunks) {
  for (const Size size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const std::string whole = WritePng(GetParam(), size.width, size.height);
    ASSERT_FALSE(whole.empty());
    const std::string kept = Png::PixelsOnly(whole);
    for (const char* unused : {"tEXt", "zTXt", "iTXt", "iCCP", "gAMA", "pHYs"}) {
      EXPECT_NE(whole.find(unused), std::string::npos) << unused;
      EXPECT_EQ(kept.find(unused), std::string::npos) << unused;
    }
    std::string reason;
    SDL_Surface* expected = ReferenceDecode(whole);
    SDL_Surface* got = Decode(kept, reason);
    EXPECT_TRUE(test::SameSurface(expected, got)) << reason;
    SDL_FreeSurface(expected);
    SDL_FreeSurface(got);
  }
}

// What may follow the last row's codes in the pixel data: the stream's end and its check.
constexpr size_t kStreamEnd = 8;

// Cut anywhere, a picture is refused with a reason or, once its last row is in, whole; never
// with rows missing. Cut before the last few bytes of its pixel data it is refused.
TEST_P(PngPixelsOnly, AFileCutShortIsRefusedOrWhole) {
  const std::string kept = Png::PixelsOnly(WritePng(GetParam(), 9, 10));
  SDL_Surface* expected = ReferenceDecode(kept);
  const size_t type = kept.find("IDAT");
  const size_t pixel_data_end = type + 4 + Bytes::BigEndian32(kept, type - 4);
  for (size_t length = Png::kSignatureSize; length < kept.size(); ++length) {
    SCOPED_TRACE(length);
    std::string reason;
    SDL_Surface* got = Decode(kept.substr(0, length), reason);
    if (got) {
      EXPECT_TRUE(test::SameSurface(expected, got));
      EXPECT_GE(length + kStreamEnd, pixel_data_end);
    } else {
      EXPECT_FALSE(reason.empty());
    }
    SDL_FreeSurface(got);
  }
  SDL_FreeSurface(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PngPixelsOnly,
    testing::Values(
        Layout{"Rgba8", 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, false},
        Layout{"Rgb16InterlacedWithKey", 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, true},
        Layout{"Palette4OneTransparent", 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, true},
        Layout{"Palette8Translucent", 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, true},
        Layout{"Palette2", 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, false},
        Layout{"Grey1", 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, false},
        Layout{"Grey16WithKey", 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, true},
        Layout{"GreyAlpha8Interlaced", 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_ADAM7, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Png, WhatFollowsTheEndIsDroppedAndAChunkCutShortIsKeptForTheDecoder) {
  const std::string whole =
      WritePng({"Rgba8", 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, false}, 5, 5);
  const std::string pixels = Png::PixelsOnly(whole);
  EXPECT_EQ(Png::PixelsOnly(whole + "trailing bytes"), pixels);

  // Cut inside the pixel data: kept as it stands, and refused by the decoder alike.
  const size_t data = whole.find("IDAT");
  const std::string cut = whole.substr(0, data + 10);
  const std::string cut_chunk = cut.substr(data - 4);
  const std::string kept_cut = Png::PixelsOnly(cut);
  EXPECT_EQ(kept_cut.substr(kept_cut.size() - cut_chunk.size()), cut_chunk);
  std::string reason;
  EXPECT_EQ(Decode(kept_cut, reason), nullptr);
  EXPECT_EQ(reason, "Not enough image data");
  for (size_t length = 0; length < 20; ++length) {
    EXPECT_EQ(Png::PixelsOnly(whole.substr(0, length)), whole.substr(0, length)) << length;
  }
}

// The rows are taken and the gigabytes of zeros after them left compressed: the picture loads
// at once, with nothing said.
TEST(Png, PixelDataBeyondTheLastRowIsIgnored) {
  const std::string bomb = test::InflateBombPng(16, 16, 3900000000);
  EXPECT_LE(bomb.size(), static_cast<size_t>(ContentBudget::kFileBytes));
  std::string reason;
  SDL_Surface* expected = ReferenceDecode(test::GradientPng(16, 16));
  SDL_Surface* got = Decode(Png::PixelsOnly(bomb), reason);
  EXPECT_TRUE(test::SameSurface(expected, got)) << reason;
  SDL_FreeSurface(expected);
  SDL_FreeSurface(got);
}

TEST(Png, TheSizeIsReadFromAWholeHeaderWhoseCheckHolds) {
  const std::string whole =
      WritePng({"Rgba8", 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, false}, 300, 7);
  Uint32 width = 0;
  Uint32 height = 0;
  std::string reason;
  ASSERT_TRUE(Png::ReadSize(whole, width, height, reason));
  EXPECT_EQ(width, 300u);
  EXPECT_EQ(height, 7u);
  EXPECT_EQ(reason, "");
  std::string other_first_chunk = whole;
  other_first_chunk.replace(12, 4, "IDAT");
  const struct {
    const char* label;
    std::string bytes;
    const char* reason;
  } refused[] = {
      {"cut in its data", whole.substr(0, 28), "Unsupported image format"},
      {"cut in its check", whole.substr(0, 32), "Unsupported image format"},
      {"other first chunk", other_first_chunk, "Unsupported image format"},
      {"other signature", "BM" + whole.substr(2), "Unsupported image format"},
      {"changed width", test::WithUncheckedWidth(whole, 301), "IHDR: CRC error"},
      {"broken check", test::WithBrokenCheck(whole, "IHDR"), "IHDR: CRC error"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(Png::ReadSize(c.bytes, width, height, reason)) << c.label;
    EXPECT_EQ(reason, c.reason) << c.label;
  }
}

}  // namespace
