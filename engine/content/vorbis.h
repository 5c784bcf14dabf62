// What the game reads of a track before the mixer sees it, so that the mixer can open and play
// whatever it is given: the run of Ogg pages it finds, every Vorbis stream's identification and
// setup headers with what they would cost the decoder, the loop its tags ask for, and how the
// mixer would read its packets. A few KB of headers may otherwise cost the decoder gigabytes, or
// the mixer a seek for every frame, or stop the music as soon as it starts.
#pragma once

#include <string>
#include <string_view>

#include "engine/content/ogg.h"

namespace Vorbis {

// The sound device, as the mixer reports it, and the frames it mixes at a time.
struct Device {
  int rate = 44100;
  int chunk_frames = 1024;
};

// Why the bytes are not to be played, naming the stream and the header, codebook or residue at
// fault; empty when they may be. Only the track Ogg::FindPageRun finds is read. Every
// stream the decoder plays is weighed, as it reads the setup header of each stream of a chain
// when it opens it, and so are all of them together; of streams multiplexed, it plays the first
// Vorbis one alone.
std::string Refusal(std::string_view bytes, const Device& device);
// The same, for the track Ogg::FindPageRun found in the bytes: every page of it, and what lies
// between them.
std::string Refusal(std::string_view bytes, const Ogg::PageRun& run, const Device& device);

}  // namespace Vorbis
