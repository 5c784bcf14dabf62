/*
 * Builds PNG byte strings by hand for decoder tests. Chunks carry their CRCs, and zlib streams are
 * put together from raw deflate pieces whose Adler-32 checks are combined, so a small file can
 * inflate to far more than its rows need. Further helpers damage a finished file: a chunk's CRC,
 * the header's width, or the zlib check.
 */
#include "tests/support/png_bytes.h"

#include <zlib.h>

#include <vector>

#include "engine/content/bytes.h"

namespace test {

namespace {

// Without its zlib header and check, a stream can be laid down in pieces.
constexpr int kRawDeflate = -15;
// Positive window bits give a zlib header and Adler-32 trailer around the deflate data.
constexpr int kZlibStream = 15;

// The bytes deflated, ended by the flush.
std::string Deflated(const std::string& bytes, int flush, int window_bits = kRawDeflate) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 9, Z_DEFAULT_STRATEGY);
  std::vector<Bytef> in(bytes.begin(), bytes.end());
  // The margin past deflateBound lets a single deflate call write all its output.
  std::vector<Bytef> out(deflateBound(&stream, in.size()) + 16);
  stream.next_in = in.data();
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, flush);
  const std::string deflated(reinterpret_cast<const char*>(out.data()), stream.total_out);
  deflateEnd(&stream);
  return deflated;
}

uLong Adler(const std::string& bytes) {
  return adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                 static_cast<uInt>(bytes.size()));
}

std::string Png(uint32_t width, uint32_t height, const std::string& zlib_stream) {
  return PngStart(width, height) + PngChunk("IDAT", zlib_stream) + PngChunk("IEND", "");
}

}  // namespace

void PutBigEndian32(std::string& bytes, uint32_t value) {
  // Most significant byte first, as PNG and zlib store integers, so 258 becomes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 255);
}

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  PutBigEndian32(chunk, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length.
  const std::string checked = type + data;
  chunk += checked;
  PutBigEndian32(chunk, crc32(0, reinterpret_cast<const Bytef*>(checked.data()), checked.size()));
  return chunk;
}

std::string PngStart(uint32_t width, uint32_t height) {
  std::string header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  // The IHDR data is 13 bytes: width, height, then these five.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlacing
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header);
}

std::string ZlibCompressed(const std::string& bytes) {
  return Deflated(bytes, Z_FINISH, kZlibStream);
}

std::string ZlibWithZeros(const std::string& bytes, size_t run, size_t copies) {
  // Written by hand because raw deflate pieces carry no header of their own.
  std::string stream("\x78\xDA", 2);  // the zlib header
  // Z_FULL_FLUSH ends a piece on a byte boundary with no final block and resets the dictionary, so
  // the pieces can be joined into one stream.
  stream += Deflated(bytes, Z_FULL_FLUSH);
  uLong check = Adler(bytes);
  const std::string zeros(run, '\0');
  const std::string deflated_run = Deflated(zeros, Z_FULL_FLUSH);
  const uLong run_check = Adler(zeros);
  for (size_t i = 0; i < copies; ++i) {
    stream += deflated_run;
    // Folds each run's check into the running check as if its bytes followed, so the trailer
    // matches the whole inflated data without building it.
    check = adler32_combine(check, run_check, static_cast<z_off_t>(run));
  }
  // The last, empty block is the one with the final flag set.
  stream += Deflated("", Z_FINISH);  // the last, empty block
  PutBigEndian32(stream, static_cast<uint32_t>(check));
  return stream;
}

std::string BlankPng(uint32_t width, uint32_t height) {
  // With a width of 4, each row is 17 bytes: filter type 0 and transparent black pixels.
  const size_t row_size = 1 + 4 * static_cast<size_t>(width);  // the filter byte, then RGBA
  return Png(width, height, ZlibWithZeros("", row_size, height));
}

std::string GradientRows(uint32_t width, uint32_t height) {
  std::string rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows += '\0';  // no filter
    for (uint32_t x = 0; x < width; ++x) {
      // The byte wraps once x reaches 16.
      rows += static_cast<char>(16 * x);
      rows += static_cast<char>(16 * y);
      rows += static_cast<char>(255 - x);
      rows += '\xFF';
    }
  }
  return rows;
}

std::string InflateBombPng(uint32_t width, uint32_t height, uint64_t inflated) {
  // About a kilobyte a run, the best deflate does.
  const size_t run = 1 << 20;
  // Appends inflated / run runs of 1 MiB of zeros after the real rows, so an inflated size of 1
  // GiB gives 1024 copies.
  return Png(width, height, ZlibWithZeros(GradientRows(width, height), run, inflated / run));
}

std::string GradientPng(uint32_t width, uint32_t height) {
  return Png(width, height, ZlibWithZeros(GradientRows(width, height), 0, 0));
}

// A 0 x 0 image whose stream still inflates to 5 zero bytes.
std::string PngOfNoSize() { return Png(0, 0, ZlibWithZeros("", 5, 1)); }

std::string WithBrokenCheck(const std::string& png, const std::string& type) {
  std::string broken = png;
  const size_t type_at = broken.find(type);
  // The length sits 4 bytes before the type, and the CRC starts after the type and the data; + 3
  // selects the CRC's last byte, whose bits the XOR flips.
  broken[type_at + 4 + Bytes::BigEndian32(broken, type_at - 4) + 3] ^= 0x55;
  return broken;
}

std::string WithUncheckedWidth(const std::string& png, uint32_t width) {
  const size_t width_at = 16;  // past the signature, the header's length and type
  std::string big_endian;
  PutBigEndian32(big_endian, width);
  // The width sits past the 8-byte signature, the 4-byte length and the 4-byte "IHDR". The
  // header's CRC is left as it was.
  return png.substr(0, width_at) + big_endian + png.substr(width_at + 4);
}

std::string GradientPngFailingAdler(uint32_t width, uint32_t height) {
  std::string stream = ZlibCompressed(GradientRows(width, height));
  // Flips the low bit of the Adler-32 check's last byte.
  stream.back() ^= 1;  // the check is the stream's last four bytes
  return Png(width, height, stream);
}

}  // namespace test
