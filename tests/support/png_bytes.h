// PNG files put together byte by byte, for what no encoder writes. Their pixel data is made in a
// moment however much it inflates to.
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

}  // namespace test
