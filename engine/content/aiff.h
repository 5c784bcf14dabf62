// What SDL_mixer 2.6.2's loader reads of an AIFF or 8SVX file's header, and the samples it makes
// of it. The loader allocates what the header claims before it reads, whatever the file holds.
#pragma once

#include <string>

#include "engine/content/loaded_samples.h"

namespace Aiff {

struct Header {
  bool eight_svx = false;  // an Amiga 8SVX file, which the same loader reads
  std::string fault;       // why the loader would read past the file, or read no samples
  LoadedSamples samples;
};

// Whether the loader takes the bytes for AIFF or 8SVX, which it checks before anything else.
bool IsAiff(const std::string& bytes);

// The header as the loader walks it; only for bytes that IsAiff.
Header Read(const std::string& bytes);

}  // namespace Aiff
