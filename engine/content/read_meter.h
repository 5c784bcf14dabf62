// Counts the bytes the decoder reads of a track through the game's stream, and fails the read
// where the count passes a bound: at the open, and as the track starts, plays and loops, per span
// of time. A failed read stays failed, reads and seeks alike, so the open fails or the mixer stops
// the track, and the meter's reason says why.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

class ReadMeter {
 public:
  struct Bounds {
    long long open_bytes;
    long long play_bytes;
    std::chrono::milliseconds play_span;
  };
  // ContentBudget's bounds.
  static Bounds Budget();

  explicit ReadMeter(const Bounds& bounds = Budget());

  // Whether the decoder may have the bytes it asks for; false once a bound is passed, and ever
  // after. One thread at a time: the opener's, then the mixer's, under its lock.
  bool take(size_t bytes);
  // The open is over: what the decoder reads from now on is play.
  void opened();
  // Whether a bound was passed, and in what words; from any thread.
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }
  const std::string& reason() const { return reason_; }
  // Everything read so far, with the mixer's lock held while it plays.
  long long bytes_read() const { return earlier_bytes_ + bytes_; }

 private:
  bool take_in_new_span(size_t bytes);
  bool stop(const std::string& reason);

  Bounds bounds_;
  bool opening_ = true;
  long long bytes_ = 0;          // read at the open, or in the span of play under way
  long long earlier_bytes_ = 0;  // read in spans before it
  std::chrono::steady_clock::time_point span_start_;
  std::atomic<bool> stopped_{false};
  std::string reason_;  // written once, before stopped_
};
