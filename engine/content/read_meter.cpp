/*
 * Meters a track's reads against ContentBudget's bounds: take() counts every request, against one
 * open bound until opened() is called, then against a byte bound per span of play. A passed bound
 * records its reason, then sets the atomic flag, so any thread that sees stopped() also sees the
 * reason.
 */
#include "engine/content/read_meter.h"

#include <cstdio>

#include "engine/content/content_file.h"

namespace {

const long long kKilobyte = 1024;
const long long kMegabyte = 1024 * 1024;

// "16 MB", "1.5 MB", "512 KB".
std::string Amount(long long bytes) {
  char text[32];
  if (bytes < kMegabyte) {
    std::snprintf(text, sizeof text, "%lld KB", (bytes + kKilobyte - 1) / kKilobyte);
  } else if (bytes % kMegabyte == 0) {
    std::snprintf(text, sizeof text, "%lld MB", bytes / kMegabyte);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / kMegabyte);
  }
  return text;
}

std::string Milliseconds(std::chrono::steady_clock::duration span) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
  return std::to_string(ms) + " ms";
}

}  // namespace

ReadMeter::Bounds ReadMeter::Budget() {
  return {ContentBudget::kMostOpenReadBytes, ContentBudget::kMostPlayReadBytes,
          std::chrono::milliseconds(ContentBudget::kPlayReadMilliseconds)};
}

ReadMeter::ReadMeter(const Bounds& bounds) : bounds_(bounds) {}

bool ReadMeter::take(size_t bytes) {
  if (stopped()) return false;
  // The count grows even by a request that is refused, so bytes_read() includes it.
  bytes_ += static_cast<long long>(bytes);
  if (opening_) {
    if (bytes_ <= bounds_.open_bytes) return true;
    return stop("the decoder asked for more than " + Amount(bounds_.open_bytes) +
                " to open it, the most it may read to open a track");
  }
  if (bytes_ <= bounds_.play_bytes) return true;
  return take_in_new_span(bytes);
}

// The clock is read only where a span's bytes are used up: the span must have lasted its time.
bool ReadMeter::take_in_new_span(size_t bytes) {
  const auto now = std::chrono::steady_clock::now();
  const auto lasted = now - span_start_;
  if (lasted < bounds_.play_span) {
    return stop("the decoder asked for more than " + Amount(bounds_.play_bytes) + " in " +
                Milliseconds(lasted) + " of play, where it may read " + Amount(bounds_.play_bytes) +
                " in " + Milliseconds(bounds_.play_span));
  }
  // The span is over, so the request that overflowed it opens the next span: with 16 MB allowed, a
  // 64 KB request that brings the count to 16 MB + 64 KB moves 16 MB to earlier_bytes_ and leaves
  // 64 KB.
  earlier_bytes_ += bytes_ - static_cast<long long>(bytes);
  bytes_ = static_cast<long long>(bytes);
  span_start_ = now;
  return true;
}

void ReadMeter::opened() {
  opening_ = false;
  earlier_bytes_ += bytes_;
  bytes_ = 0;
  // The first span of play starts here, so the open's time never counts toward it.
  span_start_ = std::chrono::steady_clock::now();
}

bool ReadMeter::stop(const std::string& reason) {
  // The reason is set before the release store that publishes it.
  reason_ = reason;
  stopped_.store(true, std::memory_order_release);
  return false;
}
