// Where the mixer loops a music track, read from the track's Vorbis comments as SDL_mixer 2.6.2
// reads its LOOPSTART, LOOPLENGTH and LOOPEND tags when it opens an Ogg Vorbis track, so that a
// loop can be judged before the mixer plays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LoopTags {

// The user comments of a Vorbis comment header packet, byte for byte as libvorbis unpacks them.
// Empty when libvorbis would refuse the header, as the decoder then refuses the whole stream.
std::vector<std::string> Comments(const unsigned char* packet, long size);

// Why libvorbis would refuse the packet as a stream's comment header, and so the decoder the
// whole track; empty when it takes it. Fills comments, when given, with what it reads.
std::string HeaderFault(const unsigned char* packet, long size,
                        std::vector<std::string>* comments = nullptr);

// How many comments libvorbis sets aside for the comment header packet, before it reads any; 0
// where it refuses the header first.
long DeclaredComments(const unsigned char* packet, long size);

// A loop in samples from the track's start. The mixer plays from start to end, then seeks back
// to start; without a loop it plays the track whole, and start and end are 0.
struct Loop {
  bool loops = false;
  int64_t start = 0;
  int64_t end = 0;
};

// The loop the mixer takes from the comments of a track of rate samples a second and
// full_length samples, quirks and all.
Loop Read(const std::vector<std::string>& comments, long rate, int64_t full_length);

}  // namespace LoopTags
