#include "engine/content/png.h"

#include <zlib.h>

#include "engine/content/bytes.h"

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
// Length and type before the data, the check after it.
constexpr size_t kChunkFrame = 12;
constexpr size_t kHeaderDataSize = 13;
constexpr size_t kHeaderAt = Png::kSignatureSize;
constexpr char kUnsupported[] = "Unsupported image format";

// A chunk whose type starts with a lower-case letter may be left out without harm to the
// picture; only transparency changes what the decoder gives.
bool PixelsNeed(const std::string& type) {
  const bool ancillary = (type[0] & 0x20) != 0;
  return !ancillary || type == "tRNS";
}

// The check covers the chunk's type and data.
bool CheckHolds(const std::string& png, size_t at) {
  const size_t length = Bytes::BigEndian32(png, at);
  const Bytef* checked = reinterpret_cast<const Bytef*>(png.data() + at + 4);
  return crc32(0, checked, static_cast<uInt>(length + 4)) ==
         Bytes::BigEndian32(png, at + 8 + length);
}

bool IsWhole(const std::string& png, size_t at) {
  const size_t left = png.size() - at;
  return left >= kChunkFrame && Bytes::BigEndian32(png, at) <= left - kChunkFrame;
}

}  // namespace

namespace Png {

size_t ChunkEnd(const std::string& png, size_t at) {
  return IsWhole(png, at) ? at + kChunkFrame + Bytes::BigEndian32(png, at) : png.size();
}

bool ReadSize(const std::string& png, Uint32& width, Uint32& height, std::string& reason) {
  const bool starts_as_png = png.size() >= kHeaderAt + kChunkFrame + kHeaderDataSize &&
                             png.compare(0, kSignatureSize, kSignature, kSignatureSize) == 0 &&
                             Bytes::BigEndian32(png, kHeaderAt) == kHeaderDataSize &&
                             png.compare(kHeaderAt + 4, 4, "IHDR") == 0;
  if (!starts_as_png) {
    reason = kUnsupported;
    return false;
  }
  if (!CheckHolds(png, kHeaderAt)) {
    reason = "IHDR: CRC error";
    return false;
  }
  width = Bytes::BigEndian32(png, kHeaderAt + 8);
  height = Bytes::BigEndian32(png, kHeaderAt + 12);
  return true;
}

std::string PixelsOnly(const std::string& png) {
  std::string kept = png.substr(0, kSignatureSize);
  size_t at = kSignatureSize;
  while (at < png.size()) {
    if (!IsWhole(png, at)) {
      kept.append(png, at, std::string::npos);
      break;
    }
    const size_t end = ChunkEnd(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (PixelsNeed(type)) kept.append(png, at, end - at);
    if (type == "IEND") break;
    at = end;
  }
  return kept;
}

}  // namespace Png
