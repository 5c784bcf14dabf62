// What the game reads of a track's Vorbis headers before the mixer sees them: what the codebooks
// of each stream would cost the decoder to set up. A few hundred bytes of setup header may declare
// codebooks that take the decoder gigabytes and seconds, or more stack than a thread has.
#pragma once

#include <string>

namespace Vorbis {

// Why the bytes are not to be decoded, naming the stream and codebook at fault; empty when they
// may be. Every Vorbis stream in the bytes is weighed, as the decoder reads the setup header of
// every stream of a chain when it opens it, and so are all of them together.
std::string Refusal(const std::string& bytes);

}  // namespace Vorbis
