// PNG files put together byte by byte, for what no encoder writes: pixel data far larger than
// its picture, a broken check, a header of no size. The pixel data of each is made in a moment
// however much it inflates to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

void PutBigEndian32(std::string& bytes, uint32_t value);

// A chunk of the type with the data, its length and check correct.
std::string PngChunk(const std::string& type, const std::string& data);

// The signature and header of an 8-bit RGBA PNG.
std::string PngStart(uint32_t width, uint32_t height);

// A whole zlib stream of the bytes, as compressed chunks hold.
std::string ZlibCompressed(const std::string& bytes);

// A zlib stream of the bytes followed by copies runs of run zero bytes. Each run is deflated once
// and its compressed bytes laid down again: a full flush makes them stand alone.
std::string ZlibWithZeros(const std::string& bytes, size_t run, size_t copies);

// A whole, valid PNG of black transparent pixels: even 2 GB of pixels take 2.5 MB.
std::string BlankPng(uint32_t width, uint32_t height);

// A small RGBA picture whose pixel (x, y) is (16 x, 16 y, 255 - x, 255), as raw rows.
std::string GradientRows(uint32_t width, uint32_t height);

// The gradient, its pixel data followed by about inflated bytes of zeros in the same stream:
// 4 MB on disk for 3.9 GB. The stream itself is valid, so only the excess is wrong.
std::string InflateBombPng(uint32_t width, uint32_t height, uint64_t inflated);

// The gradient as a plain, valid PNG.
std::string GradientPng(uint32_t width, uint32_t height);

// A header of 0 x 0 pixels, then a little pixel data and the end.
std::string PngOfNoSize();

// The PNG with the last byte of the first chunk of the type's check changed.
std::string WithBrokenCheck(const std::string& png, const std::string& type);

// The PNG with another width in its header, whose check is left as it was.
std::string WithUncheckedWidth(const std::string& png, uint32_t width);

// The gradient whose pixel data fails its zlib stream's Adler-32 check, every chunk's CRC whole.
std::string GradientPngFailingAdler(uint32_t width, uint32_t height);

}  // namespace test
