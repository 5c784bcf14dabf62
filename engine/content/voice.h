// What SDL_mixer 2.6.2's loader makes of a Creative Voice file, block by block as it reads them,
// and the samples it makes of them. The loader runs on past a block cut short with bytes it never
// wrote, keeps what it allocated when a later block is broken, and divides by zero on one file.
#pragma once

#include <string>

#include "engine/content/loaded_samples.h"

namespace Voice {

struct Header {
  std::string fault;  // the line why the loader would go wrong on it; empty if it would not
  LoadedSamples samples;
};

// Whether the bytes start with the signature the loader checks.
bool IsVoice(const std::string& bytes);

// Only for bytes that IsVoice. No more than the most bytes given are loaded without a fault.
Header Read(const std::string& bytes, uint64_t most_bytes);

}  // namespace Voice
