#include "engine/content/vorbis.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/content/bytes.h"
#include "engine/content/comment_count.h"
#include "engine/content/content_file.h"
#include "engine/content/loop_tags.h"
#include "engine/content/mixer_reads.h"
#include "engine/content/ogg.h"
#include "engine/content/ogg_sync.h"
#include "engine/content/seek_cost.h"
#include "engine/content/setup_header.h"
#include "engine/content/stream_setup.h"

namespace {

const unsigned char kIdentificationPacket[] = "\x01vorbis";
const long kMagicBytes = sizeof kIdentificationPacket - 1;
const long kIdentificationBytes = 30;
const int kVersionAt = 7, kChannelsAt = 11, kRateAt = 12, kBlockSizesAt = 28, kFramingAt = 29;
const int kShortestBlock = 64;
const int kLongestBlock = 8192;
// Identification, comment, setup, then audio.
const int kCommentPacket = 1;
const int kSetupPacket = 2;

std::string number(uint64_t value) { return std::to_string(value); }

std::string samples(int64_t count) {
  return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

// What the identification header says of the stream's sound and blocks.
struct Format {
  long rate = 0;
  int channels = 0;
  int short_block = 0;
  int long_block = 0;
};

bool is_identification(const ogg_packet& packet) {
  return packet.bytes >= kMagicBytes &&
         std::memcmp(packet.packet, kIdentificationPacket, kMagicBytes) == 0;
}

// The mixer converts from 1 to 8 channels, and a rate far from its own costs it a moment per
// read; the decoder takes blocks of 64 to 8192 samples, the long no shorter than the short.
std::string read_identification(const ogg_packet& packet, Format& format) {
  if (packet.bytes < kIdentificationBytes) return "the identification header is cut short";
  const std::string bytes(reinterpret_cast<const char*>(packet.packet), kIdentificationBytes);
  const uint32_t version = Bytes::LittleEndian32(bytes, kVersionAt);
  if (version != 0) {
    return "Vorbis version " + number(version) + ", which the decoder does not read";
  }
  format.channels = Bytes::At(bytes, kChannelsAt);
  const uint32_t rate = Bytes::LittleEndian32(bytes, kRateAt);
  format.rate = static_cast<long>(rate);
  format.short_block = 1 << (Bytes::At(bytes, kBlockSizesAt) & 0x0F);
  format.long_block = 1 << (Bytes::At(bytes, kBlockSizesAt) >> 4);
  if (format.channels < ContentBudget::kFewestMusicChannels ||
      format.channels > ContentBudget::kMostMusicChannels) {
    return number(format.channels) + " channels, where the mixer takes " +
           number(ContentBudget::kFewestMusicChannels) + " to " +
           number(ContentBudget::kMostMusicChannels);
  }
  if (rate < ContentBudget::kLowestMusicRate || rate > ContentBudget::kHighestMusicRate) {
    return number(rate) + " Hz, where the mixer takes " + number(ContentBudget::kLowestMusicRate) +
           " to " + number(ContentBudget::kHighestMusicRate) + " Hz";
  }
  if (format.short_block < kShortestBlock || format.long_block < format.short_block ||
      format.long_block > kLongestBlock) {
    return "blocks of " + number(format.short_block) + " and " + number(format.long_block) +
           " samples, where Vorbis has 64 to 8192, the long no shorter than the short";
  }
  if ((Bytes::At(bytes, kFramingAt) & 1) == 0) return "the identification header is cut short";
  return "";
}

// What the whole track comes to, read stream by stream.
struct Track {
  explicit Track(const Vorbis::Device& device) : reads(device.rate, device.chunk_frames) {}

  SetupHeader::Cost cost;
  CommentCount comment_count;
  MixerReads reads;
  int streams = 0;  // every stream that starts, Vorbis or not
  // The first Vorbis stream's, which the mixer reads its loop from.
  bool have_first = false;
  long first_rate = 0;
  std::vector<std::string> comments;
  int64_t samples = 0;  // as the decoder counts them, across the chain
  double seconds = 0;
  int64_t seek_nanoseconds = 0;  // the costliest of its streams' seeks
  // Each Vorbis stream's format and the frames of its packets, to read them again as the mixer
  // loops.
  struct Played {
    int stream;
    Format format;
    std::vector<uint16_t> frames;
    int64_t samples = 0;  // its length once its last page is read
  };
  std::vector<Played> played;
  // Where the mixer would first wait too long for sound: the stream the wait began in, the one
  // it ends the music in, and whether that is as the track loops back to its start.
  int waiting_since = 0;
  int stopping_stream = 0;
  Format stopping_format;
  bool looping = false;
  bool stops_as_it_loops = false;

  void read_packet(const Played& stream, uint64_t frames) {
    if (reads.waiting() == 0) waiting_since = stream.stream;
    reads.packet(frames);
    if (stopping_stream == 0 && reads.longest_wait() > MixerReads::kMostReadsWithoutSound) {
      stopping_stream = stream.stream;
      stopping_format = stream.format;
      stops_as_it_loops = looping;
    }
  }
};

std::string in_stream(const std::string& refusal, int stream) {
  if (refusal.empty() || stream == 1) return refusal;
  return "stream " + std::to_string(stream) + ": " + refusal;
}

// One stream's packets, read as the decoder reads them.
class StreamReader {
 public:
  // The stream counts from 1 in the order the streams start.
  StreamReader(int serial, int stream) : stream_number_(stream) {
    ogg_stream_init(&stream_, serial);
  }
  ~StreamReader() { ogg_stream_clear(&stream_); }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Why the stream is refused once the page is added, or empty.
  std::string add(ogg_page& page, Track& track) {
    ogg_stream_pagein(&stream_, &page);
    ogg_packet packet;
    int got = 0;
    while (!ignored_ && (got = ogg_stream_packetout(&stream_, &packet)) != 0) {
      if (got < 0) continue;  // a gap, which the decoder steps over too
      const std::string refusal = take(packet, track);
      if (!refusal.empty()) return refusal;
    }
    if (!audio_started() || ignored_) return "";
    const std::string costly = seek_cost_.page(ogg_page_granulepos(&page));
    return costly.empty() ? take_granule(ogg_page_granulepos(&page)) : costly;
  }

  // Adds the stream's length to the track once its last page is read.
  void finish(Track& track) {
    if (ignored_ || packets_ <= kSetupPacket) return;
    const int64_t offset = std::max<int64_t>(0, first_granule_ - first_page_frames_);
    const int64_t length = std::max<int64_t>(0, last_granule_ - offset);
    track.samples += length;
    track.played[played_].samples = length;
    track.seek_nanoseconds = std::max(track.seek_nanoseconds,
                                      seek_cost_.nanoseconds(format_.channels, format_.long_block));
    track.seconds += static_cast<double>(length) / static_cast<double>(format_.rate);
  }

  int stream() const { return stream_number_; }

 private:
  bool audio_started() const { return packets_ > kSetupPacket; }

  std::string take(const ogg_packet& packet, Track& track) {
    const long index = packets_++;
    if (index == 0) {
      // Not Vorbis: the decoder passes it by.
      ignored_ = !is_identification(packet);
      return ignored_ ? "" : read_identification(packet, format_);
    }
    if (index == kCommentPacket) {
      const std::string refusal = track.comment_count.add(packet.packet, packet.bytes);
      if (!refusal.empty()) return refusal;
      if (!track.have_first) track.comments = LoopTags::Comments(packet.packet, packet.bytes);
      return "";
    }
    if (index == kSetupPacket) return take_setup(packet, track);
    const std::string costly = seek_cost_.packet(packet.bytes);
    if (!costly.empty()) return costly;
    take_audio(packet, track);
    return "";
  }

  std::string take_setup(const ogg_packet& packet, Track& track) {
    const std::string refusal =
        SetupHeader::Refusal(packet.packet, packet.bytes, format_.channels, track.cost, modes_);
    if (!refusal.empty()) return refusal;
    // No setup header: the decoder refuses the stream itself.
    ignored_ = modes_.long_blocks.empty();
    if (ignored_) return "";
    if (!track.have_first) {
      track.have_first = true;
      track.first_rate = format_.rate;
    }
    mode_bits_ = modes_.bits();
    track.reads.start_stream(format_.rate, format_.channels);
    played_ = track.played.size();
    track.played.push_back({stream_number_, format_, {}});
    return "";
  }

  // The decoder skips a packet that is not audio or names no mode; the first it decodes overlaps
  // nothing and gives no frames.
  void take_audio(const ogg_packet& packet, Track& track) {
    oggpack_buffer bits;
    oggpack_readinit(&bits, packet.packet, packet.bytes);
    if (oggpack_read(&bits, 1) != 0) return;
    const long mode = mode_bits_ == 0 ? 0 : oggpack_read(&bits, mode_bits_);
    if (mode < 0 || static_cast<size_t>(mode) >= modes_.long_blocks.size()) return;
    const int block = modes_.long_blocks[mode] ? format_.long_block : format_.short_block;
    const uint64_t frames = last_block_ == 0 ? 0 : static_cast<uint64_t>(last_block_ + block) / 4;
    last_block_ = block;
    if (first_granule_ < 0) first_page_frames_ += static_cast<int64_t>(frames);
    Track::Played& played = track.played[played_];
    played.frames.push_back(static_cast<uint16_t>(frames));
    track.read_packet(played, frames);
  }

  // Where the decoder counts from and to; it trusts the positions, which must not run back.
  std::string take_granule(int64_t granule) {
    if (granule < 0) return "";
    if (granule < last_granule_) {
      return "its granule positions run backwards, from " + number(last_granule_) + " to " +
             number(granule);
    }
    if (first_granule_ < 0) first_granule_ = granule;
    last_granule_ = granule;
    return "";
  }

  ogg_stream_state stream_;
  const int stream_number_;
  long packets_ = 0;
  bool ignored_ = false;
  Format format_;
  SetupHeader::Modes modes_;
  SeekCost seek_cost_;
  int mode_bits_ = 0;
  size_t played_ = 0;  // in the track's
  int last_block_ = 0;
  int64_t first_granule_ = -1;
  int64_t first_page_frames_ = 0;
  int64_t last_granule_ = 0;
};

std::string read_pages(const std::string& bytes, Track& track) {
  OggSync sync(bytes);
  std::map<int, std::unique_ptr<StreamReader>> reading;  // by serial number
  ogg_page page;
  while (sync.next(page) > 0) {
    const int serial = ogg_page_serialno(&page);
    // A page that claims to start a stream whose headers are being read still carries them.
    if (ogg_page_bos(&page) && reading.count(serial) == 0) {
      reading[serial] = std::make_unique<StreamReader>(serial, ++track.streams);
    }
    const auto reader = reading.find(serial);
    if (reader == reading.end()) continue;
    const std::string refusal = reader->second->add(page, track);
    if (!refusal.empty()) return in_stream(refusal, reader->second->stream());
    std::string over = SetupHeader::TrackRefusal(track.cost, track.streams);
    if (over.empty()) over = track.comment_count.track_refusal();
    if (!over.empty()) return over;
    if (ogg_page_eos(&page)) {
      reader->second->finish(track);
      reading.erase(reader);
    }
  }
  for (const auto& open : reading) open.second->finish(track);
  return "";
}

// The mixer seeks back at the end of the track or its loop, which must not come so often that
// the seeks take it a good part of a core.
std::string length_refusal(const Track& track) {
  if (track.samples == 0) {
    return "its granule positions give it no length, and the mixer would stop it at its end "
           "instead of seeking back to loop it";
  }
  const LoopTags::Loop loop = LoopTags::Read(track.comments, track.first_rate, track.samples);
  const std::string rate = " at " + number(track.first_rate) + " Hz";
  if (loop.loops) {
    const int64_t length = loop.end - loop.start;
    const std::string seeks =
        SeekCost::LoopRefusal(static_cast<double>(length) / static_cast<double>(track.first_rate),
                              track.seek_nanoseconds);
    if (seeks.empty()) return "";
    return "its loop from sample " + std::to_string(loop.start) + " to " +
           std::to_string(loop.end) + " lasts " + samples(length) + rate + seeks;
  }
  const std::string seeks = SeekCost::LoopRefusal(track.seconds, track.seek_nanoseconds);
  if (seeks.empty()) return "";
  return "it lasts " + samples(track.samples) + rate + seeks;
}

// Each stream of a chain is set up afresh as the chain plays and loops.
std::string setup_refusal(const Track& track) {
  if (track.played.size() < 2) return "";
  for (const Track::Played& played : track.played) {
    const Format& format = played.format;
    const std::string refusal = StreamSetup::Refusal(
        played.stream,
        {format.rate, format.channels, format.short_block, format.long_block, played.samples});
    if (!refusal.empty()) return refusal;
  }
  return "";
}

bool same_format(const Format& one, const Format& other) {
  return one.rate == other.rate && one.channels == other.channels;
}

// Whether a stream from first to last has another rate or channel count than the one before.
bool format_changes(const Track& track, int first, int last) {
  for (size_t i = 1; i < track.played.size(); ++i) {
    const Track::Played& stream = track.played[i];
    const bool within = stream.stream > first && stream.stream <= last;
    if (within && !same_format(stream.format, track.played[i - 1].format)) return true;
  }
  return false;
}

// The mixer reads the track once more from its start as it loops.
std::string reading_refusal(Track& track) {
  track.looping = true;
  track.reads.wrap();
  for (const Track::Played& stream : track.played) {
    track.reads.start_stream(stream.format.rate, stream.format.channels);
    for (const uint16_t frames : stream.frames) track.read_packet(stream, frames);
  }
  if (track.stopping_stream == 0) return "";
  const std::string stops =
      "the mixer would read more than " + number(MixerReads::kMostReadsWithoutSound) +
      " times in a row without finding anything to play, and stop the music: ";
  if (track.stops_as_it_loops) {
    return stops +
           "the end of the track and its start, read one after the other as it loops, "
           "are too short for its resampler";
  }
  if (format_changes(track, track.waiting_since, track.stopping_stream)) {
    return stops + "streams " + number(track.waiting_since) + " to " +
           number(track.stopping_stream) +
           " are too short for its resampler, which starts afresh at each change of rate or "
           "channels";
  }
  const Format& format = track.stopping_format;
  return in_stream(stops + "blocks of " + number(format.short_block) + " and " +
                       number(format.long_block) + " samples at " + number(format.rate) +
                       " Hz are too short for its resampler",
                   track.stopping_stream);
}

}  // namespace

namespace Vorbis {

std::string Refusal(const std::string& bytes, const Device& device) {
  const Ogg::PageRun run = Ogg::FindPageRun(bytes);
  if (run.empty()) {
    return "no Ogg page in its first " + number(Ogg::kFirstPageWindow) +
           " bytes, where the decoder looks for one";
  }
  Track track(device);
  std::string refusal = read_pages(bytes.substr(run.begin, run.end - run.begin), track);
  // Without a Vorbis stream the decoder refuses the track itself.
  if (!refusal.empty() || !track.have_first) return refusal;
  refusal = length_refusal(track);
  if (refusal.empty()) refusal = setup_refusal(track);
  if (refusal.empty()) refusal = reading_refusal(track);
  return refusal;
}

}  // namespace Vorbis
