#include "tools/sound_effects.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// Scales the samples so that the loudest reaches the given peak.
void Normalise(std::vector<float>& samples, double peak) {
  float loudest = 0.0f;
  for (const float s : samples) loudest = std::max(loudest, std::abs(s));
  if (loudest <= 0.0f) return;
  for (float& s : samples) s = static_cast<float>(s * peak / loudest);
}

// A short fade at both ends, so no sample starts or stops with a click.
void FadeEnds(std::vector<float>& samples, int fade) {
  const int n = static_cast<int>(samples.size());
  for (int i = 0; i < fade && i < n; ++i) {
    const float gain = static_cast<float>(i) / fade;
    samples[i] *= gain;
    samples[n - 1 - i] *= gain;
  }
}

// One-pole low-pass filter coefficient for a cut-off frequency.
double LowPass(double cutoff, int rate) { return 1.0 - std::exp(-2.0 * kPi * cutoff / rate); }

}  // namespace

SoundEffects::SoundEffects() : noise_(41) {}

double SoundEffects::white(int i, int stream) const { return noise_.hash(i, stream) * 2.0 - 1.0; }

std::vector<float> SoundEffects::item() const {
  // A rising arpeggio of bell tones, C6 E6 G6 C7, then a quiet sparkle an octave higher.
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0, 4186.0};
  const double starts[] = {0.0, 0.07, 0.14, 0.21, 0.30};
  const double gains[] = {0.8, 0.8, 0.85, 1.0, 0.25};
  const double partials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.12}, {4.17, 0.06}};
  std::vector<float> out(static_cast<size_t>(kRate * 1.2));
  for (int k = 0; k < 5; ++k) {
    const int start = static_cast<int>(starts[k] * kRate);
    for (int i = 0; start + i < static_cast<int>(out.size()); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double attack = std::min(1.0, t / 0.003);
      double value = 0.0;
      for (const auto& p : partials)
        value += p[1] * std::sin(2 * kPi * notes[k] * p[0] * t) * std::exp(-t * (3.0 + 4.0 * p[0]));
      out[start + i] += static_cast<float>(gains[k] * attack * value);
    }
  }
  FadeEnds(out, 400);
  Normalise(out, 0.6);
  return out;
}

std::vector<float> SoundEffects::grind() const {
  // Stone dragged over stone: a low rumble under a rough scrape that catches and slips,
  // ending with the block settling.
  const double length = 1.15;
  std::vector<float> out(static_cast<size_t>(kRate * length));
  double rumble = 0.0;
  double rumble2 = 0.0;
  double scrape_low = 0.0;
  double scrape_high = 0.0;
  double scrape = 0.0;
  const double a_rumble = LowPass(140.0, kRate);
  const double a_low = LowPass(350.0, kRate);
  const double a_high = LowPass(1600.0, kRate);
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double w = white(i, 1);
    rumble += a_rumble * (w - rumble);
    rumble2 += a_rumble * (rumble - rumble2);
    scrape_low += a_low * (w - scrape_low);
    scrape_high += a_high * (w - scrape_high);
    scrape += a_high * ((scrape_high - scrape_low) - scrape);
    // Catches and slips, about eighteen a second.
    const double grain = 0.55 + 0.45 * noise_.smooth(t * 18.0 * 64.0, 3.5, 64);
    const double drag = std::min(1.0, t / 0.08) * std::clamp((0.95 - t) / 0.2, 0.0, 1.0);
    double value = drag * (4.0 * rumble2 * grain + 2.5 * scrape * grain * grain);
    value += drag * 0.25 * std::sin(2 * kPi * 46.0 * t) * grain;
    if (t > 0.9) {
      const double s = t - 0.9;
      value += 0.8 * std::sin(2 * kPi * (62.0 - 20.0 * s) * s) * std::exp(-s * 14.0) *
               std::min(1.0, s / 0.004);
    }
    out[i] = static_cast<float>(value);
  }
  FadeEnds(out, 600);
  Normalise(out, 0.75);
  return out;
}

std::vector<float> SoundEffects::bump() const {
  // A dull knock: a low tone falling in pitch, with a muffled click on the strike.
  const double length = 0.35;
  std::vector<float> out(static_cast<size_t>(kRate * length));
  double phase = 0.0;
  double click = 0.0;
  const double a_click = LowPass(700.0, kRate);
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double frequency = 70.0 + 80.0 * std::exp(-t * 25.0);
    phase += 2 * kPi * frequency / kRate;
    click += a_click * (white(i, 2) - click);
    const double attack = std::min(1.0, t / 0.002);
    double value = attack * std::exp(-t * 13.0) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
    value += 2.5 * click * std::exp(-t * 60.0);
    out[i] = static_cast<float>(value);
  }
  FadeEnds(out, 300);
  Normalise(out, 0.7);
  return out;
}
