#include "engine/loop_tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::string Le32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
  return bytes;
}

std::string Counted(const std::string& text) {
  return Le32(static_cast<uint32_t>(text.size())) + text;
}

// Comments() over exactly the packet's bytes, so that the address sanitizer sees any read past
// them.
std::vector<std::string> CommentsOf(const std::string& packet) {
  const std::vector<unsigned char> bytes(packet.begin(), packet.end());
  return LoopTags::Comments(bytes.data(), static_cast<long>(bytes.size()));
}

TEST(LoopTagsTest, CommentsAreWhatLibvorbisUnpacks) {
  const std::string start = "\x03vorbis" + Counted("vendor");
  const std::vector<std::string> comments = {"LOOPSTART=1", "", "A\0B"s};
  const std::string packet =
      start + Le32(3) + Counted(comments[0]) + Counted(comments[1]) + Counted(comments[2]) + "\x01";
  struct Case {
    const char* what;
    std::string packet;
    std::vector<std::string> comments;
  };
  const std::vector<Case> cases = {
      {"a comment header", packet, comments},
      {"bytes after the framing bit", packet + "more", comments},
      {"a framing byte with more bits", start + Le32(0) + "\xff", {}},
      {"the framing bit clear", packet.substr(0, packet.size() - 1) + "\xfe", {}},
      {"another header type", "\x01" + packet.substr(1), {}},
      {"a count of four billion", start + Le32(0xFFFFFFFF) + "\x01", {}},
      {"a count of 2^31 - 1", start + Le32(0x7FFFFFFF) + "\x01", {}},
      {"more comments than the bytes left", start + Le32(2) + Counted("") + "\x01", {}},
      {"a comment past the end", start + Le32(1) + Le32(3) + "ab\x01", {}},
      {"a vendor past the end", "\x03vorbis" + Le32(100) + "vendor" + Le32(0) + "\x01", {}},
      {"a length of 2^31", start + Le32(1) + Le32(0x80000000) + "\x01", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommentsOf(c.packet), c.comments) << c.what;
  for (size_t size = 0; size < packet.size(); ++size) {
    EXPECT_EQ(CommentsOf(packet.substr(0, size)), std::vector<std::string>{}) << "cut at " << size;
  }
}

}  // namespace
