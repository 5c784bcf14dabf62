// Makes every run-time file of the game from code and writes it into the folder given on the
// command line: make_content content
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/canvas.h"
#include "tools/font_sheet.h"
#include "tools/heroine_sheet.h"
#include "tools/interface_pictures.h"
#include "tools/map_sheet.h"
#include "tools/music_tracks.h"
#include "tools/ogg_writer.h"
#include "tools/scene_painter.h"
#include "tools/sound_effects.h"
#include "tools/tile_sheet.h"
#include "tools/wav_writer.h"

namespace {

// Small files are enough for soft synthesised music.
constexpr float kMusicQuality = 0.3f;

// Success goes to stdout and failure to stderr. The flag is passed through so that callers can
// fold the results together.
bool Report(const std::string& path, bool written) {
  std::fprintf(written ? stdout : stderr, "%s %s\n", written ? "wrote" : "could not write",
               path.c_str());
  return written;
}

bool MakePictures(const std::string& folder) {
  // Painted once and used twice: saved as char.png and handed to ScenePainter.
  const Canvas heroine = HeroineSheet().paint();
  const InterfacePictures interface;
  const ScenePainter scenes(heroine);
  // Using &= rather than && means a failed write does not stop the later writes, because both
  // operands of &= are always evaluated.
  bool ok = true;
  ok &= Report(folder + "/tiles.png", TileSheet().paint().save_png(folder + "/tiles.png"));
  ok &= Report(folder + "/map.png", MapSheet().paint().save_png(folder + "/map.png"));
  ok &= Report(folder + "/char.png", heroine.save_png(folder + "/char.png"));
  ok &= Report(folder + "/box.png", interface.box().save_png(folder + "/box.png"));
  ok &= Report(folder + "/orb.png", interface.orb().save_png(folder + "/orb.png"));
  ok &= Report(folder + "/arrow.png", interface.arrow().save_png(folder + "/arrow.png"));
  ok &= Report(folder + "/Halfling.png", FontSheet().paint().save_png(folder + "/Halfling.png"));
  ok &= Report(folder + "/title.png", scenes.title().save_png(folder + "/title.png"));
  ok &= Report(folder + "/ending.png", scenes.ending().save_png(folder + "/ending.png"));
  return ok;
}

bool MakeSounds(const std::string& folder) {
  const SoundEffects sounds;
  // The sound effects use SoundEffects::kRate, while the music uses MusicTracks::kRate.
  const int rate = SoundEffects::kRate;
  bool ok = true;
  ok &= Report(folder + "/item.wav", WavWriter::Write(folder + "/item.wav", sounds.item(), rate));
  ok &=
      Report(folder + "/grind.wav", WavWriter::Write(folder + "/grind.wav", sounds.grind(), rate));
  ok &= Report(folder + "/bump.wav", WavWriter::Write(folder + "/bump.wav", sounds.bump(), rate));
  return ok;
}

bool MakeMusic(const std::string& folder) {
  const MusicTracks tracks;
  const int rate = MusicTracks::kRate;
  bool ok = true;
  ok &= Report(folder + "/title.ogg",
               OggWriter::Write(folder + "/title.ogg", tracks.title(), rate, kMusicQuality));
  ok &= Report(folder + "/ambient.ogg",
               OggWriter::Write(folder + "/ambient.ogg", tracks.ambient(), rate, kMusicQuality));
  ok &= Report(folder + "/cave.ogg",
               OggWriter::Write(folder + "/cave.ogg", tracks.cave(), rate, kMusicQuality));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for bad usage, 1 if any file failed to write, 0 if every file was written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_content FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code error;
  // The error_code overload does not throw. If the folder cannot be made, the failure shows up as
  // "could not write" lines instead.
  std::filesystem::create_directories(folder, error);
  // The three stages run as separate statements before being combined, so a failed stage does not
  // skip the others.
  const bool pictures = MakePictures(folder);
  const bool sounds = MakeSounds(folder);
  const bool music = MakeMusic(folder);
  const bool ok = pictures && sounds && music;
  return ok ? 0 : 1;
}
