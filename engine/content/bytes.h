// Numbers and tags read from a file's bytes in memory, for the headers looked at before a file
// is handed to a decoder. The caller sees to it that the bytes are there.
#pragma once

#include <cstdint>
#include <string_view>

namespace Bytes {

inline uint8_t At(std::string_view bytes, uint64_t at) { return static_cast<uint8_t>(bytes[at]); }

inline uint16_t LittleEndian16(std::string_view bytes, uint64_t at) {
  return static_cast<uint16_t>(At(bytes, at) | At(bytes, at + 1) << 8);
}

inline uint32_t LittleEndian32(std::string_view bytes, uint64_t at) {
  return LittleEndian16(bytes, at) | static_cast<uint32_t>(LittleEndian16(bytes, at + 2)) << 16;
}

inline uint32_t BigEndian32(std::string_view bytes, uint64_t at) {
  return static_cast<uint32_t>(At(bytes, at)) << 24 |
         static_cast<uint32_t>(At(bytes, at + 1)) << 16 |
         static_cast<uint32_t>(At(bytes, at + 2)) << 8 | At(bytes, at + 3);
}

// Whether the four characters of tag stand at the position.
inline bool HasTag(std::string_view bytes, uint64_t at, const char* tag) {
  return at + 4 <= bytes.size() && bytes.compare(at, 4, tag) == 0;
}

}  // namespace Bytes
