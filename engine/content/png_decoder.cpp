#include "engine/content/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/content/png.h"

namespace {

constexpr size_t kMessageSize = 512;
constexpr int kNoColourKey = -1;
constexpr int kGreys = 256;

// Everything the callbacks share. Plain data only: libpng leaves its calls by longjmp, which
// skips the destructors of whatever it jumps over.
struct Decoding {
  SDL_Surface* surface;
  int last_pass;
  bool complete;
  char error[kMessageSize];
  // Those given while the chunk now read was handled: they explain an error in it.
  char warnings[kMessageSize];
  // Those given while the last pixel data chunk that had any was read: a failed check of the
  // whole stream is only a warning, and then the rows just stop.
  char pixel_data_warnings[kMessageSize];
};

Decoding& StateOf(png_structp png) { return *static_cast<Decoding*>(png_get_error_ptr(png)); }

void Append(char* text, const char* more) {
  const size_t used = std::strlen(text);
  std::snprintf(text + used, kMessageSize - used, "%s%s", used ? "; " : "", more);
}

void KeepWarning(png_structp png, png_const_charp message) {
  Append(StateOf(png).warnings, message);
}

[[noreturn]] void StopAtError(png_structp png, png_const_charp message) {
  std::snprintf(StateOf(png).error, kMessageSize, "%s", message);
  png_longjmp(png, 1);
}

// SDL_image's choices, in its order, so that the surface is the one it makes: 8 bits a channel,
// one byte a pixel at least, grey scaled up, and a palette's single transparent entry or another
// type's transparent colour kept as a colour key where transparency needs no alpha channel.
int SetTransforms(png_structp png, png_infop info, png_color_16p& key_colour) {
  const int colour_type = png_get_color_type(png, info);
  png_set_strip_16(png);
  StateOf(png).last_pass = png_set_interlace_handling(png) - 1;
  png_set_packing(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY) png_set_expand(png);
  int key = kNoColourKey;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_bytep alpha = nullptr;
    int entries = 0;
    png_get_tRNS(png, info, &alpha, &entries, &key_colour);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
      int transparent = kNoColourKey;
      int i = 0;
      for (; i < entries; ++i) {
        if (alpha[i] == 0 && transparent == kNoColourKey) {
          transparent = i;
        } else if (alpha[i] != 255) {
          break;
        }
      }
      if (i == entries) {
        key = transparent;
      } else {
        png_set_expand(png);
      }
    } else {
      key = 0;  // the colour is mapped once the surface's format is known
    }
  }
  if (colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  return key;
}

SDL_Surface* CreateSurface(png_structp png, png_infop info) {
  const int channels = png_get_channels(png, info);
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  if (channels >= 3) {
    red = 0x000000FF;
    green = 0x0000FF00;
    blue = 0x00FF0000;
    alpha = channels == 4 ? 0xFF000000 : 0;
  }
  return SDL_CreateRGBSurface(0, static_cast<int>(png_get_image_width(png, info)),
                              static_cast<int>(png_get_image_height(png, info)),
                              png_get_bit_depth(png, info) * channels, red, green, blue, alpha);
}

void StartImage(png_structp png, png_infop info) {
  Decoding& state = StateOf(png);
  png_color_16p key_colour = nullptr;
  int key = SetTransforms(png, info, key_colour);
  png_read_update_info(png, info);
  state.surface = CreateSurface(png, info);
  if (!state.surface) png_error(png, SDL_GetError());
  if (key == kNoColourKey) return;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    key = static_cast<int>(SDL_MapRGB(state.surface->format, static_cast<Uint8>(key_colour->red),
                                      static_cast<Uint8>(key_colour->green),
                                      static_cast<Uint8>(key_colour->blue)));
  }
  SDL_SetColorKey(state.surface, SDL_TRUE, static_cast<Uint32>(key));
}

void TakeRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  Decoding& state = StateOf(png);
  SDL_Surface* surface = state.surface;
  png_progressive_combine_row(png, static_cast<Uint8*>(surface->pixels) + number * surface->pitch,
                              row);
  if (pass == state.last_pass && number + 1 == static_cast<png_uint_32>(surface->h)) {
    state.complete = true;
  }
}

// As SDL_image sets it: the colour alone, the entry's alpha left as the palette was made.
void SetColour(SDL_Palette* palette, int index, png_color colour) {
  palette->colors[index].r = colour.red;
  palette->colors[index].g = colour.green;
  palette->colors[index].b = colour.blue;
}

// Grey gets 256 greys, a palette its own entries and their number.
void CopyPalette(png_structp png, png_infop info, SDL_Surface* surface) {
  SDL_Palette* palette = surface->format->palette;
  if (!palette) return;
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) {
    for (int i = 0; i < kGreys; ++i) {
      const Uint8 grey = static_cast<Uint8>(i);
      SetColour(palette, i, png_color{grey, grey, grey});
    }
    palette->ncolors = kGreys;
    return;
  }
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &entries, &count);
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) SetColour(palette, i, entries[i]);
  palette->ncolors = count;
}

bool IsPixelData(const std::string& bytes, size_t chunk_at) {
  const size_t type_at = chunk_at + 4;
  return chunk_at >= Png::kSignatureSize && type_at + 4 <= bytes.size() &&
         bytes.compare(type_at, 4, "IDAT") == 0;
}

// Hands libpng one chunk at a time and stops after the one that completes the last row. libpng's
// sequential reader would inflate all the compressed data that follows, gigabytes of it if a
// file says so; the progressive one, once the rows are done, warns of any excess and inflates no
// more, and only what is left of that chunk is checked. False on libpng's error. No object with
// a destructor may live here: an error longjmps back.
bool Feed(png_structp png, png_infop info, const std::string& bytes, Decoding& state) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_progressive_read_fn(png, &state, StartImage, TakeRow, nullptr);
  png_bytep data = reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data()));
  size_t at = 0;
  size_t end = std::min(Png::kSignatureSize, bytes.size());
  while (at < bytes.size() && !state.complete) {
    state.warnings[0] = '\0';
    png_process_data(png, info, data + at, end - at);
    if (state.warnings[0] && IsPixelData(bytes, at)) {
      std::memcpy(state.pixel_data_warnings, state.warnings, kMessageSize);
    }
    at = end;
    if (at < bytes.size()) end = Png::ChunkEnd(bytes, at);
  }
  if (state.surface && state.complete) CopyPalette(png, info, state.surface);
  return true;
}

bool IsCrcError(const char* error) {
  const std::string text = error;
  const std::string crc_error = "CRC error";
  return text.size() >= crc_error.size() &&
         text.compare(text.size() - crc_error.size(), crc_error.size(), crc_error) == 0;
}

// A chunk's data is checked only once it has been read: what libpng said of broken data before
// the check failed follows from the damage and would only hide it. Rows that stop without an
// error are explained by what libpng warned of while it inflated them.
std::string Reason(const Decoding& state) {
  if (!state.error[0]) {
    return state.pixel_data_warnings[0] ? state.pixel_data_warnings : "Not enough image data";
  }
  if (!state.warnings[0] || IsCrcError(state.error)) return state.error;
  return std::string(state.error) + ": " + state.warnings;
}

}  // namespace

namespace PngDecoder {

SDL_Surface* Decode(const std::string& png, std::string& reason) {
  Decoding state{};
  png_structp reader =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, StopAtError, KeepWarning);
  png_infop info = reader ? png_create_info_struct(reader) : nullptr;
  if (!info) {
    png_destroy_read_struct(&reader, nullptr, nullptr);
    reason = "Out of memory";
    return nullptr;
  }
  const bool read = Feed(reader, info, png, state);
  png_destroy_read_struct(&reader, &info, nullptr);
  if (read && state.complete) return state.surface;
  SDL_FreeSurface(state.surface);
  reason = Reason(state);
  return nullptr;
}

}  // namespace PngDecoder
