/*
 * Renders each track by scheduling notes on a Synth and then applying reverb and finish. Chord
 * names become a pad, a bass and a harp arpeggio, one bar each. "note/beats" strings become bell
 * and flute lines. title and cave share Render through an Air, while ambient schedules its own
 * sparser chords and hash-placed bells. Pitches are MIDI numbers, with A4 at 69.
 */
#include "tools/music_tracks.h"

#include <sstream>

#include "tools/noise.h"

namespace {

// Semitones above C. Any other letter falls back to 0, the same as C.
int PitchClass(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
  }
  return 0;
}

// Reads only the one character at `at`; a name that ends before it has no accidental.
int Accidental(const std::string& name, size_t at) {
  if (at >= name.size()) return 0;
  if (name[at] == '#') return 1;
  if (name[at] == 'b') return -1;
  return 0;
}

}  // namespace

MusicTracks::Chord MusicTracks::ParseChord(const std::string& name) {
  const int accidental = Accidental(name, 1);
  // Starts from 48 (C3) and folds anything above 54 (F#3) down an octave, which gives roots 43 to
  // 54. Example: "Bb" is 48 + 11 - 1 = 58, which folds to 46.
  int root = 48 + PitchClass(name[0]) + accidental;
  if (root > 54) root -= 12;
  // The chord is minor only if its name ends in 'm', so "Bb" stays major.
  return {root, name.back() == 'm'};
}

int MusicTracks::ParseNote(const std::string& name) {
  if (name == "r") return -1;
  const int accidental = Accidental(name, 1);
  // The octave is the last character, so only single-digit octaves parse.
  const int octave = name.back() - '0';
  // Example: "C#5" is 12 * 6 + 0 + 1 = 73, and "A4" is 69.
  return 12 * (octave + 1) + PitchClass(name[0]) + accidental;
}

void MusicTracks::Accompany(Synth& synth, const std::vector<std::string>& bars, double bar,
                            double pad, double bass) {
  for (size_t i = 0; i < bars.size(); ++i) {
    const Chord chord = ParseChord(bars[i]);
    const double start = i * bar;
    // A triad an octave above the root: the root, its third, and the fifth placed at 19 semitones.
    for (const int interval : {12, 12 + chord.third(), 19})
      synth.note(Synth::Voice::kPad, start, bar, chord.root + interval, pad);
    synth.note(Synth::Voice::kBass, start, bar * 0.5, chord.root - 12, bass);
    // Two bass notes an octave below the root. The second is shorter and softer, which leaves a
    // small gap before the next bar.
    synth.note(Synth::Voice::kBass, start + bar * 0.5, bar * 0.45, chord.root - 12, bass * 0.8);
  }
}

void MusicTracks::Arpeggiate(Synth& synth, const std::vector<std::string>& bars, double bar,
                             const std::vector<int>& pattern, double gain) {
  const double step = bar / 8.0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const Chord chord = ParseChord(bars[i]);
    // Pattern values index this table, so each must be 0 to 5. The pattern repeats by modulo when
    // it is shorter than eight steps.
    const int voicing[] = {0, 7, 12, 12 + chord.third(), 19, 24};
    for (int k = 0; k < 8; ++k) {
      const double accent = (k % 4 == 0) ? 1.0 : 0.75;
      // Each note lasts two steps, so neighbouring notes overlap; steps 0 and 4 are accented.
      synth.note(Synth::Voice::kHarp, i * bar + k * step, step * 2,
                 chord.root + voicing[pattern[k % pattern.size()]], gain * accent);
    }
  }
}

void MusicTracks::Play(Synth& synth, Synth::Voice voice, const std::string& melody, double start,
                       double beat, double gain) {
  std::istringstream tokens(melody);
  std::string token;
  double time = start;
  while (tokens >> token) {
    const size_t slash = token.find('/');
    const int pitch = ParseNote(token.substr(0, slash));
    const double beats = std::stod(token.substr(slash + 1));
    // Notes sound for 92% of their length, giving a short break before the next one. Rests are
    // skipped but still advance the time below.
    if (pitch >= 0) synth.note(voice, time, beats * beat * 0.92, pitch, gain);
    time += beats * beat;
  }
}

std::vector<float> MusicTracks::Render(const Air& air) {
  const double bar = 4 * air.beat;
  // The track lasts bars times four beats. Title: 24 bars of 3 s each, 72 s. Cave: 20 bars of
  // about 3.33 s, about 66.7 s.
  Synth synth(kRate, air.bars.size() * bar);
  Accompany(synth, air.bars, bar, 0.08, 0.3);
  Arpeggiate(synth, air.bars, bar, air.pattern, 0.16);
  // Bells over the opening eight bars, the melody over the rest.
  Play(synth, Synth::Voice::kBell, air.bells, 0.0, air.beat, 0.11);
  Play(synth, Synth::Voice::kFlute, air.melody, 8 * bar, air.beat, 0.32);
  synth.reverb(0.6);
  return synth.finish(0.7);
}

std::vector<float> MusicTracks::title() const {
  Air air;
  air.beat = 0.75;                                            // 80 beats a minute
  air.bars = {"Dm", "Dm", "C",  "C",  "Bb", "Bb", "C",  "A",  //
              "Dm", "Dm", "C",  "C",  "Bb", "F",  "Gm", "A",  //
              "F",  "C",  "Dm", "Bb", "F",  "C",  "Bb", "A"};
  air.pattern = {0, 1, 2, 3, 4, 3, 2, 1};
  air.bells = "A5/4 r/4 G5/4 r/4 F5/4 r/4 E5/4 C#5/4";
  air.melody =
      "A4/1.5 D5/0.5 E5/1 F5/1  E5/1.5 D5/0.5 A4/2  G4/1 C5/1 E5/1.5 D5/0.5  C5/1.5 E5/0.5 G4/2 "
      "F4/1 Bb4/1 D5/1.5 C5/0.5  A4/1.5 C5/0.5 F5/2  G5/1 F5/0.5 E5/0.5 D5/1 Bb4/1  "
      "E5/1 C#5/1 A4/2 "
      "C5/1 F5/1 A5/1.5 G5/0.5  G5/1.5 E5/0.5 C5/2  D5/1 F5/1 A5/1 G5/0.5 F5/0.5  F5/2 D5/1 Bb4/1 "
      "A4/1 C5/0.5 F5/0.5 A5/1.5 G5/0.5  E5/1.5 D5/0.5 C5/1 E5/1  D5/1.5 C5/0.5 Bb4/1 A4/1  "
      "A4/2 C#5/1 E5/1";
  return Render(air);
}

std::vector<float> MusicTracks::ambient() const {
  const double bar = 4.0;  // 60 beats a minute
  const std::vector<std::string> bars = {"Am", "Am", "F", "F", "Am", "Am", "Em", "Em",
                                         "Dm", "Dm", "F", "F", "Am", "Am", "Em", "Em"};
  // 16 bars of 4 s each, 64 s.
  Synth synth(kRate, bars.size() * bar);
  // One chord every two bars, held for both. A fourth note 26 semitones above the root is added,
  // and the bass stops half a second early.
  for (size_t i = 0; i < bars.size(); i += 2) {
    const Chord chord = ParseChord(bars[i]);
    for (const int interval : {12, 12 + chord.third(), 19, 26})
      synth.note(Synth::Voice::kPad, i * bar, 2 * bar, chord.root + interval, 0.08);
    synth.note(Synth::Voice::kBass, i * bar, 2 * bar - 0.5, chord.root - 12, 0.16);
  }
  // A few bell notes from the pentatonic scale, placed by a fixed hash so they never repeat
  // in a pattern a listener would notice.
  const Noise dice(13);
  const int scale[] = {69, 72, 74, 76, 79, 81, 84};
  for (size_t i = 0; i < bars.size(); ++i)
    for (int slot = 0; slot < 4; ++slot) {
      // Each bar has four one-second slots, and a slot sounds only when its hash is at most 0.4.
      // The pitch and the gain (0.05 to 0.1) come from other hash inputs of the same slot.
      if (dice.hash(static_cast<int>(i), slot) > 0.4) continue;
      // hash is below 1, so the index is 0 to 6.
      const int pitch = scale[static_cast<int>(dice.hash(static_cast<int>(i), slot + 10) * 7)];
      synth.note(Synth::Voice::kBell, i * bar + slot * 1.0, 1.5, pitch,
                 0.05 + 0.05 * dice.hash(static_cast<int>(i), slot + 20));
    }
  // A slow, soft tune over the second half.
  Play(synth, Synth::Voice::kFlute,
       "F5/2 E5/1 D5/1  A4/4  C5/2 F5/1 E5/1  C5/4  E5/2 D5/1 C5/1  A4/3 B4/1  G4/2 B4/1 E5/1  "
       "B4/4",
       8 * bar, 1.0, 0.13);
  synth.reverb(0.8);
  return synth.finish(0.3);
}

std::vector<float> MusicTracks::cave() const {
  Air air;
  air.beat = 60.0 / 72.0;                                     // 72 beats a minute
  air.bars = {"F",  "C",  "Dm", "Bb", "F",  "C",  "Bb", "C",  //
              "Dm", "Am", "Bb", "F",  "Gm", "Bb", "C",  "C",  //
              "F",  "Bb", "C",  "F"};
  air.pattern = {0, 2, 3, 4, 5, 4, 3, 2};
  air.bells = "A5/4 G5/4 F5/4 D5/4 C5/4 E5/4 F5/4 G5/4";
  air.melody =
      "A4/1 D5/1 F5/1.5 E5/0.5  E5/2 C5/1 A4/1  D5/1 F5/1 Bb5/1.5 A5/0.5  A5/2 F5/2 "
      "G5/1 F5/0.5 D5/0.5 Bb4/1 D5/1  F5/1.5 D5/0.5 Bb4/2  C5/1 E5/1 G5/1.5 F5/0.5  E5/2 G4/2 "
      "A4/1 C5/1 F5/1 A5/1  G5/1.5 F5/0.5 D5/2  E5/1 G5/1 C6/1 Bb5/1  A5/3 r/1";
  return Render(air);
}
