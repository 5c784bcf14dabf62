/*
 * Builds a fixed-length buffer of sound by adding notes of five voices into it, optionally adds
 * reverb, and then scales the result to a peak as floats. note writes each sample at an index
 * taken modulo the buffer length, so notes that run past the end continue at the start. reverb
 * passes over the buffer twice so that its tail wraps the same way. finish reads buffer_ without
 * changing it.
 */
#include "tools/synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// MIDI note 69 is 440 Hz and each semitone multiplies by 2^(1/12): note 81 gives 880 Hz, note 60
// about 261.6 Hz.
double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Rises from 0 to 1 over `time` seconds along a smooth curve.
double Rise(double t, double time) {
  if (t >= time) return 1.0;
  const double s = std::sin(0.5 * kPi * t / time);
  return s * s;
}

// ratios, amplitudes and decays are indexed alike, so the three must be the same length.
double Partials(double t, double frequency, const std::vector<double>& ratios,
                const std::vector<double>& amplitudes, const std::vector<double>& decays) {
  double value = 0.0;
  for (size_t i = 0; i < ratios.size(); ++i)
    value +=
        amplitudes[i] * std::sin(2 * kPi * frequency * ratios[i] * t) * std::exp(-decays[i] * t);
  return value;
}

}  // namespace

Synth::Synth(int rate, double seconds)
    : rate_(rate), buffer_(static_cast<size_t>(std::lround(rate * seconds)), 0.0) {}

double Synth::release(Voice voice) {
  switch (voice) {
    case Voice::kPad:
      return 2.5;
    case Voice::kBell:
      return 1.5;
    case Voice::kHarp:
      return 0.4;
    case Voice::kBass:
      return 0.4;
    case Voice::kFlute:
      return 0.25;
  }
  return 0.3;
}

double Synth::sample(Voice voice, double t, double length, double frequency) {
  switch (voice) {
    case Voice::kPad: {
      // Two slightly detuned soft tones that breathe slowly.
      double value = 0.0;
      // Each copy sits 0.25% off pitch and sums harmonics 1 to 4 at weight 1/n² with a phase
      // offset of n radians.
      for (const double detune : {0.9975, 1.0025})
        for (int n = 1; n <= 4; ++n)
          value += std::sin(2 * kPi * frequency * detune * n * t + n) / (n * n);
      const double breath = 0.85 + 0.15 * std::sin(2 * kPi * 0.25 * t);
      // The swell takes half the note's length, at most 1.5 s; a 2 s note reaches full level after
      // 1 s.
      return 0.35 * value * breath * Rise(t, std::min(1.5, length * 0.5));
    }
    case Voice::kHarp:
      return Rise(t, 0.004) * Partials(t, frequency, {1, 2, 3, 4, 5}, {1.0, 0.4, 0.18, 0.08, 0.04},
                                       {1.2, 2.2, 3.4, 4.6, 6.0});
    case Voice::kBell:
      return Rise(t, 0.003) * Partials(t, frequency, {1.0, 2.0, 3.01, 4.16, 5.43},
                                       {1.0, 0.45, 0.22, 0.15, 0.08}, {0.9, 1.4, 2.2, 3.0, 4.0});
    case Voice::kBass:
      return Rise(t, 0.02) *
             (std::sin(2 * kPi * frequency * t) + 0.25 * std::sin(4 * kPi * frequency * t)) *
             (0.55 + 0.45 * std::exp(-0.8 * t));
    case Voice::kFlute: {
      // A vibrato that grows in after the note has settled.
      const double depth = 0.004 * Rise(std::max(0.0, t - 0.25), 0.3);
      // The integral of a 5.2 Hz cosine, so adding it to t bends the pitch by up to ±depth: 0.4%
      // once grown in by 0.55 s.
      const double wobble = depth * std::sin(2 * kPi * 5.2 * t) / (2 * kPi * 5.2);
      const double phase = 2 * kPi * frequency * (t + wobble);
      return Rise(t, 0.07) *
             (std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase));
    }
  }
  return 0.0;
}

void Synth::note(Voice voice, double start, double length, int midi, double gain) {
  const double frequency = Frequency(midi);
  const double tail = release(voice);
  const long size = static_cast<long>(buffer_.size());
  const long first = std::lround(start * rate_);
  // At 44100 Hz, a harp note of 0.5 s with its 0.4 s tail writes 39690 samples.
  const long count = std::lround((length + tail) * rate_);
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate_;
    double value = sample(voice, t, length, frequency);
    if (t > length) {
      // Fade out along a cosine, reaching silence exactly at the end of the tail.
      const double c = std::cos(0.5 * kPi * (t - length) / tail);
      value *= c * c;
    }
    // The double modulo keeps the index in range even for a negative start, so writes past either
    // end wrap round.
    buffer_[((first + i) % size + size) % size] += gain * value;
  }
}

void Synth::reverb(double mix) {
  const long size = static_cast<long>(buffer_.size());
  struct Line {
    std::vector<double> data;
    long position = 0;
    double state = 0.0;
  };
  // At 44100 Hz the first comb holds 1309 samples and the first all-pass 220.
  const double comb_ms[] = {29.7, 37.1, 41.1, 43.7};
  const double allpass_ms[] = {5.0, 1.7};
  std::vector<Line> combs;
  for (const double ms : comb_ms)
    combs.push_back({std::vector<double>(static_cast<size_t>(ms * rate_ / 1000.0)), 0, 0.0});
  std::vector<Line> allpasses;
  for (const double ms : allpass_ms)
    allpasses.push_back({std::vector<double>(static_cast<size_t>(ms * rate_ / 1000.0)), 0, 0.0});
  std::vector<double> wet(buffer_.size());
  // Twice round the loop: the second pass starts with the tail of the first.
  for (int pass = 0; pass < 2; ++pass)
    for (long i = 0; i < size; ++i) {
      // Input is quartered before entering the four combs; their summed outputs pass through the
      // two all-passes in series.
      const double in = buffer_[i] * 0.25;
      double sum = 0.0;
      for (Line& comb : combs) {
        const double delayed = comb.data[comb.position];
        comb.state += 0.35 * (delayed - comb.state);  // damping
        comb.data[comb.position] = in + 0.82 * comb.state;
        comb.position = (comb.position + 1) % static_cast<long>(comb.data.size());
        sum += delayed;
      }
      for (Line& allpass : allpasses) {
        const double delayed = allpass.data[allpass.position];
        const double out = -0.7 * sum + delayed;
        allpass.data[allpass.position] = sum + 0.7 * out;
        allpass.position = (allpass.position + 1) % static_cast<long>(allpass.data.size());
        sum = out;
      }
      // The second pass overwrites the first, so wet keeps the pass whose delay lines already hold
      // the end of the buffer.
      wet[i] = sum;
    }
  for (long i = 0; i < size; ++i) buffer_[i] += mix * wet[i];
}

std::vector<float> Synth::finish(double peak) const {
  double loudest = 0.0;
  for (const double s : buffer_) loudest = std::max(loudest, std::abs(s));
  // A silent buffer gives scale 0 and an all-zero output; otherwise loudest 2.0 with peak 0.8
  // gives scale 0.4.
  const double scale = loudest > 0.0 ? peak / loudest : 0.0;
  std::vector<float> out(buffer_.size());
  for (size_t i = 0; i < buffer_.size(); ++i) out[i] = static_cast<float>(buffer_[i] * scale);
  return out;
}
