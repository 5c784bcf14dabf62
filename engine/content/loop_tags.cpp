#include "engine/content/loop_tags.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const unsigned char kCommentHeader[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
const long kCommentHeaderBytes = sizeof kCommentHeader;
const long kFieldBytes = 4;
const char kLoop[] = "LOOP";
const size_t kLoopLetters = 4;
const uint64_t kSixty = 60;  // seconds a minute, minutes an hour: every ':' field is worth 60
const double kTwoTo63 = 9223372036854775808.0;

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

// A comment as the mixer splits it: the name before the first '=', the value after it.
struct Tag {
  std::string name;
  std::string value;
};

// The mixer copies each comment with strdup, so a NUL ends it. "LOOP-START" and "LOOP_START"
// name LOOPSTART: the one character after LOOP is dropped.
Tag tag_of(const std::string& comment) {
  const std::string text = comment.substr(0, comment.find('\0'));
  const size_t equals = text.find('=');
  Tag tag{text.substr(0, equals), equals == std::string::npos ? "" : text.substr(equals + 1)};
  if (tag.name.size() > kLoopLetters && strncasecmp(tag.name.c_str(), kLoop, kLoopLetters) == 0 &&
      (tag.name[kLoopLetters] == '-' || tag.name[kLoopLetters] == '_')) {
    tag.name.erase(kLoopLetters, 1);
  }
  return tag;
}

bool named(const Tag& tag, const char* name) { return strcasecmp(tag.name.c_str(), name) == 0; }

// What overflows the mixer's 64-bit arithmetic wraps around on the machines it runs on.
int64_t wrapped(uint64_t value) { return static_cast<int64_t>(value); }

// glibc's atoi: strtol, which saturates its long, cut to an int.
int atoi_of(const std::string& field) {
  return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

// A double beyond int64, or not a number, converts to the lowest int64 on x86-64.
int64_t truncated(double value) {
  if (!(value >= -kTwoTo63 && value < kTwoTo63)) return INT64_MIN;
  return static_cast<int64_t>(value);
}

// The mixer's time: without a ':' a sample count, else fields of 60 each, read by atoi, of
// which a negative one makes the time -1; the first '.' starts a fraction of a second for atof.
int64_t parse_time(const std::string& time, long rate) {
  if (time.find(':') == std::string::npos) return std::strtoll(time.c_str(), nullptr, 10);
  const uint64_t per_second = static_cast<uint64_t>(rate);
  uint64_t seconds = 0;
  size_t field = 0;
  for (size_t at = 0;; ++at) {
    const bool last = at == time.size();
    if (!last && time[at] != ':' && time[at] != '.') continue;
    const int value = atoi_of(time.substr(field, at - field));
    if (value < 0) return -1;
    seconds = seconds * kSixty + static_cast<uint64_t>(value);
    if (last) return wrapped(seconds * per_second);
    if (time[at] == '.') {
      // From the '.' on, so never negative.
      const double fraction = std::strtod(time.c_str() + at, nullptr);
      return wrapped(seconds * per_second + static_cast<uint64_t>(truncated(fraction * rate)));
    }
    field = at + 1;
  }
}

// A reader at a comment header's first comment, and the count of them libvorbis takes: -1 where
// it refuses the header sooner, as for more comments than the rest of the packet has counts for.
struct CountedComments {
  PacketReader reader;
  long count;
};

bool is_comment_header(const unsigned char* packet, long size) {
  return packet != nullptr && size >= kCommentHeaderBytes &&
         std::equal(kCommentHeader, kCommentHeader + kCommentHeaderBytes, packet);
}

CountedComments counted_comments(const unsigned char* packet, long size) {
  if (!is_comment_header(packet, size)) return {PacketReader(packet, 0), -1};
  PacketReader reader(packet + kCommentHeaderBytes, size - kCommentHeaderBytes);
  if (!reader.counted_text()) return {reader, -1};  // the vendor
  const long count = reader.count();
  if (count < 0 || count > reader.left() / kFieldBytes) return {reader, -1};
  return {reader, count};
}

}  // namespace

namespace LoopTags {

long DeclaredComments(const unsigned char* packet, long size) {
  return std::max(0L, counted_comments(packet, size).count);
}

std::vector<std::string> Comments(const unsigned char* packet, long size) {
  std::vector<std::string> comments;
  if (!HeaderFault(packet, size, &comments).empty()) return {};
  return comments;
}

std::string HeaderFault(const unsigned char* packet, long size,
                        std::vector<std::string>* comments) {
  if (!is_comment_header(packet, size)) return "its second packet is not a comment header";
  CountedComments counted = counted_comments(packet, size);
  PacketReader& reader = counted.reader;
  if (counted.count < 0) return "its comment header counts more than it holds";
  for (long i = 0; i < counted.count; ++i) {
    std::optional<std::string> comment = reader.counted_text();
    if (!comment) return "its comment header counts more than it holds";
    if (comments != nullptr) comments->push_back(std::move(*comment));
  }
  if (!reader.framing_bit()) return "its comment header does not end in a framing bit";
  return "";
}

Loop Read(const std::vector<std::string>& comments, long rate, int64_t full_length) {
  int64_t start = 0;
  int64_t length = 0;
  int64_t end = 0;
  bool by_length = false;  // the last of LOOPLENGTH and LOOPEND decides the end
  for (const std::string& comment : comments) {
    const Tag tag = tag_of(comment);
    if (named(tag, "LOOPSTART")) {
      start = parse_time(tag.value, rate);
    } else if (named(tag, "LOOPLENGTH")) {
      length = std::strtoll(tag.value.c_str(), nullptr, 10);
      by_length = true;
    } else if (named(tag, "LOOPEND")) {
      end = parse_time(tag.value, rate);
      by_length = false;
    }
  }
  const uint64_t start_bits = static_cast<uint64_t>(start);
  if (by_length) {
    end = wrapped(start_bits + static_cast<uint64_t>(length));
  } else {
    length = wrapped(static_cast<uint64_t>(end) - start_bits);
  }
  // A negative one of the three drops all of them to 0, which never loops.
  if (start < 0 || length < 0 || end < 0) return {};
  if (end > 0 && end <= full_length && start < end) return {true, start, end};
  return {};
}

}  // namespace LoopTags
