/*
 * Refuses a stream of a chain that plays for less than a set multiple of its setup time, and
 * prices that setup by the samples of its two transforms and its channel buffers.
 */
#include "engine/content/stream_setup.h"

#include "engine/content/content_file.h"

namespace {

const double kNanosecondsPerSecond = 1e9;

double setup_nanoseconds(const StreamSetup::Stream& stream) {
  // A short and a long transform, plus a long block for each channel: stereo with blocks of 256
  // and 2048 counts 256 + 2048 + 2 x 2048 = 6400 samples.
  const int64_t samples = stream.short_block + stream.long_block +
                          static_cast<int64_t>(stream.channels) * stream.long_block;
  return static_cast<double>(samples * ContentBudget::kStreamSetupNanosecondsPerSample);
}

}  // namespace

namespace StreamSetup {

std::string Refusal(int number, const Stream& stream) {
  // The stream's playing time, in nanoseconds.
  const double plays = static_cast<double>(stream.samples) / static_cast<double>(stream.rate) *
                       kNanosecondsPerSecond;
  if (plays >= setup_nanoseconds(stream) * ContentBudget::kStreamPlaysTimesItsSetup) return "";
  return "stream " + std::to_string(number) + " plays " + std::to_string(stream.samples) +
         (stream.samples == 1 ? " sample" : " samples") + " at " + std::to_string(stream.rate) +
         " Hz, less than " + std::to_string(ContentBudget::kStreamPlaysTimesItsSetup) +
         " times as long as the decoder takes to set up its " + std::to_string(stream.channels) +
         " channels and blocks of " + std::to_string(stream.short_block) + " and " +
         std::to_string(stream.long_block) + " samples, as it does at every change of stream";
}

}  // namespace StreamSetup
