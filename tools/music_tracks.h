// Composes and renders the three looping tracks: "title.ogg" (a harp and flute air in D minor),
// "ambient.ogg" (quiet, slow pads, bells and a soft tune to walk the cave by) and "cave.ogg" (the
// ending's warmer air in F major). Each loop lasts more than a minute.
#pragma once

#include <string>
#include <vector>

#include "tools/synth.h"

class MusicTracks {
 public:
  static constexpr int kRate = 22050;

  std::vector<float> title() const;
  std::vector<float> ambient() const;
  std::vector<float> cave() const;

 private:
  // An air: chords under a harp, bells over the first eight bars and a melody after them.
  struct Air {
    double beat = 0.75;  // seconds; four beats to a bar
    std::vector<std::string> bars;
    std::vector<int> pattern;  // the harp's path through each chord, eight steps
    std::string bells;
    std::string melody;
  };
  static std::vector<float> Render(const Air& air);

  // A chord name ("Dm", "Bb", "F#") as its root between G2 and F#3 and whether it is minor.
  struct Chord {
    int root;
    bool minor;
    int third() const { return minor ? 3 : 4; }
  };
  static Chord ParseChord(const std::string& name);
  // A note name with its octave ("A4", "C#5", "Bb3") as a MIDI pitch; -1 for a rest ("r").
  static int ParseNote(const std::string& name);

  // The chords held by a soft pad and a bass, one chord a bar.
  static void Accompany(Synth& synth, const std::vector<std::string>& bars, double bar, double pad,
                        double bass);
  // Eighth notes picked up and down each bar's chord.
  static void Arpeggiate(Synth& synth, const std::vector<std::string>& bars, double bar,
                         const std::vector<int>& pattern, double gain);
  // A melody written as "note/beats" tokens ("A4/1.5 r/0.5 D5/2"), from `start` seconds.
  static void Play(Synth& synth, Synth::Voice voice, const std::string& melody, double start,
                   double beat, double gain);
};
