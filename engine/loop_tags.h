// Where the mixer loops a music track, read from the track's Vorbis comments as SDL_mixer 2.6.2
// reads them when it opens an Ogg Vorbis track, so that a loop can be judged before the mixer
// plays it.
#pragma once

#include <string>
#include <vector>

namespace LoopTags {

// The user comments of a Vorbis comment header packet, byte for byte as libvorbis unpacks them.
// Empty when libvorbis would refuse the header, as the decoder then refuses the whole stream.
std::vector<std::string> Comments(const unsigned char* packet, long size);

}  // namespace LoopTags
