#include "engine/loop_tags.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

const unsigned char kCommentHeader[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
const long kCommentHeaderBytes = sizeof kCommentHeader;
const long kFieldBytes = 4;

// The fields of a comment header in turn, as libvorbis's bit reader gives them, never past the
// packet's end.
class PacketReader {
 public:
  PacketReader(const unsigned char* bytes, long size) : bytes_(bytes), size_(size) {}

  long left() const { return size_ - at_; }

  // A 32-bit count; -1 past the end, and from 2^31 on, which libvorbis's int makes negative.
  long count() {
    if (left() < kFieldBytes) return -1;
    uint32_t value = 0;
    for (long i = 0; i < kFieldBytes; ++i) {
      value |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    }
    at_ += kFieldBytes;
    return value > INT32_MAX ? -1 : static_cast<long>(value);
  }

  // A count and the bytes it counts; nothing when they are not all there.
  std::optional<std::string> counted_text() {
    const long bytes = count();
    if (bytes < 0 || bytes > left()) return std::nullopt;
    const char* from = reinterpret_cast<const char*>(bytes_ + at_);
    at_ += bytes;
    return std::string(from, static_cast<size_t>(bytes));
  }

  // The lowest bit of the next byte, which closes the header.
  bool framing_bit() const { return left() > 0 && (bytes_[at_] & 1) != 0; }

 private:
  const unsigned char* bytes_;
  long size_;
  long at_ = 0;
};

}  // namespace

namespace LoopTags {

std::vector<std::string> Comments(const unsigned char* packet, long size) {
  if (packet == nullptr || size < kCommentHeaderBytes ||
      !std::equal(kCommentHeader, kCommentHeader + kCommentHeaderBytes, packet)) {
    return {};
  }
  PacketReader reader(packet + kCommentHeaderBytes, size - kCommentHeaderBytes);
  if (!reader.counted_text()) return {};  // the vendor
  // Nothing is reserved by the count: one the packet cannot hold fails at the first comment
  // past its end.
  const long count = reader.count();
  if (count < 0) return {};
  std::vector<std::string> comments;
  for (long i = 0; i < count; ++i) {
    std::optional<std::string> comment = reader.counted_text();
    if (!comment) return {};
    comments.push_back(std::move(*comment));
  }
  if (!reader.framing_bit()) return {};
  return comments;
}

}  // namespace LoopTags
