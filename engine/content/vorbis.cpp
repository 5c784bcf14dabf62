#include "engine/content/vorbis.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/content/bytes.h"
#include "engine/content/comment_count.h"
#include "engine/content/content_file.h"
#include "engine/content/decoded_length.h"
#include "engine/content/loop_tags.h"
#include "engine/content/mixer_reads.h"
#include "engine/content/ogg.h"
#include "engine/content/seek_cost.h"
#include "engine/content/seek_landing.h"
#include "engine/content/setup_header.h"
#include "engine/content/silent_packets.h"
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
// A lacing value below this ends a packet.
const int kWholeSegment = 255;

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

// The mixer converts from 1 to 8 channels, and a rate far below its own costs it a moment per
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
    return number(rate) + " Hz, outside the " + number(ContentBudget::kLowestMusicRate) + " to " +
           number(ContentBudget::kHighestMusicRate) + " Hz the game plays";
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
  explicit Track(const Vorbis::Device& device)
      : reads(device.rate, device.chunk_frames),
        read_seconds(static_cast<double>(device.chunk_frames) / device.rate) {}

  SetupHeader::Cost cost;
  CommentCount comment_count;
  MixerReads reads;
  const double read_seconds;  // of sound, in one read of the mixer
  SilentPackets silent;
  int streams = 0;  // every stream that starts, Vorbis or not
  // The first Vorbis stream's, which the mixer reads its loop from.
  bool have_first = false;
  long first_rate = 0;
  std::vector<std::string> comments;
  LoopTags::Loop loop;  // as the mixer reads it, once the whole track is read
  int64_t samples = 0;  // as the decoder gives them, across the chain
  double seconds = 0;
  int64_t pcm_total = 0;  // as vorbisfile counts it from the granule positions
  // Past the 64 bits that vorbisfile sums the streams' lengths in.
  bool pcm_total_overflows = false;
  int64_t seek_nanoseconds = 0;  // the costliest of its streams' seeks
  // Where a stream's granule positions first step back below the highest before them, and how
  // many times they do.
  struct StepBack {
    long page = -1;  // none
    int64_t from = 0;
    int64_t to = 0;
    int times = 0;
  };
  SeekCost first_seek;  // the first stream's, where a loop seeks to
  // Each Vorbis stream the decoder plays: its format, the frames of its packets, to read them
  // again as the mixer loops, and its length.
  struct Played {
    int stream;
    Format format;
    std::vector<uint16_t> frames;
    DecodedLength length;
    bool has_audio = false;
    StepBack step_back = {};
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
    if (stopping_stream == 0 && reads.waiting() == 0) waiting_since = stream.stream;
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
  // The stream counts from 1 in the order the streams start. One the decoder never reads is
  // passed by.
  StreamReader(int serial, int stream, bool read)
      : serial_(serial), stream_number_(stream), ignored_(!read) {
    ogg_stream_init(&stream_, serial);
    // As the decoder's: the first page in starts the count of pages, whatever its number.
    ogg_stream_reset(&stream_);
  }
  ~StreamReader() { ogg_stream_clear(&stream_); }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Why the stream is refused once the page is added, or empty.
  std::string add(ogg_page& page, Track& track) {
    if (ignored_) return "";
    const std::string_view since = since_last_page(page);
    ogg_stream_pagein(&stream_, &page);
    const long page_number = ogg_page_pageno(&page);
    // The decoder counts audio from the page after the one that ends the headers.
    const bool audio_page = audio_started();
    ogg_packet packet;
    int got = 0;
    bool packet_ends = false;
    while (!ignored_ && (got = ogg_stream_packetout(&stream_, &packet)) != 0) {
      const std::string refusal = got < 0 ? take_hole(page_number, since) : take(packet, track);
      if (!refusal.empty()) return refusal;
      packet_ends = packet_ends || got > 0;
    }
    last_page_ = page_number;
    if (!audio_page || ignored_) return "";
    if (!packet_ends) track.silent.page();
    const std::string costly =
        seek_cost_.page(ogg_page_granulepos(&page), page.header_len + page.body_len);
    if (costly.empty()) take_granule(ogg_page_granulepos(&page), page_number);
    return costly;
  }

  // Adds the stream's length to the track once its last page is read.
  void finish(Track& track) {
    if (ignored_ || !audio_started()) return;
    Track::Played& played = track.played[played_];
    played.length = length_;
    played.has_audio = packets_ > kSetupPacket + 1;
    played.step_back = step_back_;
    track.samples += length_.given();
    track.seconds += static_cast<double>(length_.given()) / static_cast<double>(format_.rate);
    // Both are never below 0.
    if (length_.length() > INT64_MAX - track.pcm_total) track.pcm_total_overflows = true;
    if (!track.pcm_total_overflows) track.pcm_total += length_.length();
    track.seek_nanoseconds = std::max(track.seek_nanoseconds,
                                      seek_cost_.nanoseconds(format_.channels, format_.long_block));
    if (starts_track_) track.first_seek = seek_cost_;
  }

  // Why the decoder would not open the track, its pages ending before its headers do; empty
  // when they do not.
  std::string headers_cut() const {
    if (!vorbis_ || audio_started()) return "";
    return "its pages end before its " + headers(packets_, kSetupPacket) +
           ", and the decoder would not open the track";
  }

  int stream() const { return stream_number_; }
  long last_page() const { return last_page_; }
  // Whether its first packet is a Vorbis identification header, which the decoder picks a
  // stream by.
  bool vorbis() const { return vorbis_; }

 private:
  bool audio_started() const { return packets_ > kSetupPacket; }

  // The bytes between the stream's last page and this one, which the sync passed by.
  std::string_view since_last_page(const ogg_page& page) {
    const unsigned char* last_end = last_end_;
    last_end_ = page.body + page.body_len;
    if (last_end == nullptr) return {};
    return {reinterpret_cast<const char*>(last_end), static_cast<size_t>(page.header - last_end)};
  }

  // libogg reports a page out of sequence as a hole, and the decoder gives it to the mixer, which
  // stops the music; among the headers, the decoder does not open the track. Only the hole before
  // the first stream's audio goes unseen: the mixer starts the track by seeking there, and a seek
  // starts the count of pages afresh.
  std::string take_hole(long page_number, std::string_view since) const {
    if (starts_track_ && packets_ == kSetupPacket + 1) return "";
    std::string lost;
    const std::string cause = hole_cause(page_number, since, lost);
    if (audio_started()) return cause + ", a hole at which the mixer would stop the music";
    return cause + (lost.empty() ? "" : ", and with it the " + lost) +
           ": a hole among its headers, at which the decoder would not open the track";
  }

  // A page repeated, one whose check fails or of another version, or one missing; the headers
  // that a page found in the bytes passed by held.
  std::string hole_cause(long page_number, std::string_view since, std::string& lost) const {
    const std::string page = "its page " + std::to_string(page_number);
    if (page_number == last_page_) return page + " is repeated";
    const long missing = last_page_ + 1;
    const Ogg::LostPage found = Ogg::FindLostPage(since, serial_, missing);
    if (page_number < last_page_ || !found.found) {
      return page + " follows page " + std::to_string(last_page_);
    }
    lost = headers_on(found.segments);
    const std::string lost_page = "its page " + std::to_string(missing);
    if (found.version != 0) {
      return lost_page + " is of Ogg version " + std::to_string(found.version) +
             ", which the decoder passes by";
    }
    return lost_page + " fails its check";
  }

  // The headers whose packets a page's segments end or go on with, from the one being gathered.
  std::string headers_on(std::string_view segments) const {
    const auto ends_packet = [](char value) {
      return static_cast<unsigned char>(value) < kWholeSegment;
    };
    const long ends =
        static_cast<long>(std::count_if(segments.begin(), segments.end(), ends_packet));
    const bool goes_on = segments.empty() || !ends_packet(segments.back());
    const long last = packets_ + ends - (goes_on ? 0 : 1);
    return headers(packets_, std::min<long>(last, kSetupPacket));
  }

  static std::string headers(long first, long last) {
    if (first < kCommentPacket || last < first) return "";
    if (first == last) return first == kCommentPacket ? "comment header" : "setup header";
    return "comment and setup headers";
  }

  std::string take(const ogg_packet& packet, Track& track) {
    const long index = packets_++;
    if (index == 0) {
      // Not Vorbis: the decoder passes it by.
      vorbis_ = is_identification(packet);
      ignored_ = !vorbis_;
      return ignored_ ? "" : read_identification(packet, format_);
    }
    if (index == kCommentPacket) {
      const std::string refusal = track.comment_count.add(packet.packet, packet.bytes);
      if (!refusal.empty()) return refusal;
      std::vector<std::string> comments;
      const std::string fault = LoopTags::HeaderFault(packet.packet, packet.bytes, &comments);
      if (!fault.empty()) return fault;
      if (!track.have_first) track.comments = std::move(comments);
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
    if (!track.have_first) {
      track.have_first = true;
      track.first_rate = format_.rate;
      starts_track_ = true;
    }
    mode_bits_ = modes_.bits();
    track.reads.start_stream(format_.rate, format_.channels);
    played_ = track.played.size();
    track.played.push_back({stream_number_, format_, {}, {}, false});
    return "";
  }

  // The decoder skips a packet that is not audio or names no mode; the first it decodes overlaps
  // nothing and gives no frames, and the granule positions may trim the first and last.
  void take_audio(const ogg_packet& packet, Track& track) {
    oggpack_buffer bits;
    oggpack_readinit(&bits, packet.packet, packet.bytes);
    if (oggpack_read(&bits, 1) != 0) return skip(track);
    const long mode = mode_bits_ == 0 ? 0 : oggpack_read(&bits, mode_bits_);
    if (mode < 0 || static_cast<size_t>(mode) >= modes_.long_blocks.size()) return skip(track);
    const int block = modes_.long_blocks[mode] ? format_.long_block : format_.short_block;
    const int64_t frames = last_block_ == 0 ? 0 : (last_block_ + block) / 4;
    last_block_ = block;
    const int64_t given = length_.packet(frames, packet.granulepos, packet.e_o_s != 0);
    Track::Played& played = track.played[played_];
    played.frames.push_back(static_cast<uint16_t>(given));
    track.read_packet(played, static_cast<uint64_t>(given));
    track.silent.sound(given, format_.rate);
  }

  void skip(Track& track) {
    track.silent.packet();
    length_.skip();
  }

  // Where the decoder counts from and to. It plays on through positions that step back, but may
  // seek past where it is asked among them.
  void take_granule(int64_t granule, long page_number) {
    length_.page(granule);
    if (granule == -1) return;
    if (have_granule_ && granule < highest_granule_) {
      if (step_back_.page < 0) step_back_ = {page_number, highest_granule_, granule, 0};
      ++step_back_.times;
    }
    if (!have_granule_ || granule > highest_granule_) highest_granule_ = granule;
    have_granule_ = true;
  }

  ogg_stream_state stream_;
  const int serial_;
  const int stream_number_;
  bool ignored_;
  long packets_ = 0;
  bool vorbis_ = false;
  bool starts_track_ = false;  // the first the decoder plays
  long last_page_ = -1;
  const unsigned char* last_end_ = nullptr;  // of its last page, in the file
  Format format_;
  SetupHeader::Modes modes_;
  SeekCost seek_cost_;
  int mode_bits_ = 0;
  size_t played_ = 0;  // in the track's
  int last_block_ = 0;
  DecodedLength length_;
  bool have_granule_ = false;
  int64_t highest_granule_ = 0;
  Track::StepBack step_back_;
};

// What lies between a track's pages that the decoder would read through too slowly, or that
// may hide more of the track, where the search for its pages stopped.
std::string foreign_refusal(const Ogg::PageRun& run, int stream, long last_page) {
  if (run.over_total) {
    return "other streams' pages and bytes that are no page lie among its pages, which the "
           "decoder's page sync would read and check as more than " +
           number(ContentBudget::kMostTrackForeignBytes) + " bytes in all";
  }
  if (run.unstarted_page_at != 0) {
    return "a page of a stream whose first page is missing or fails its check lies after its "
           "last page, at byte " +
           number(run.unstarted_page_at) +
           ": the decoder would take it for a stream chained on, without headers, and would not "
           "open the track";
  }
  if (run.more_pages_at == 0) return "";
  const std::string foreign = "more than " + number(ContentBudget::kMostForeignBytes) +
                              " bytes of other streams' pages or of no page, as the decoder's "
                              "page sync reads and checks them, follow its page " +
                              std::to_string(last_page);
  return in_stream(foreign + ", before what starts as a page of the track at byte " +
                       number(run.more_pages_at) +
                       ": more than the decoder may read through at each seek",
                   stream);
}

// A page of a stream played again after its end page, which the decoder takes for a hole; one
// that follows it, numbered on, it plays.
std::string after_end(long page_number, long end_page) {
  if (page_number > end_page) return "";
  return "its page " + std::to_string(page_number) +
         " is repeated after its end page, a hole at which the mixer would stop the music";
}

// Streams whose first pages come one after another are played together, and of those the decoder
// reads only the first Vorbis stream; the next first page after others starts the next group.
std::string read_pages(std::string_view bytes, const Ogg::PageRun& run, Track& track) {
  Ogg::RunPages pages(bytes, run);
  std::map<int, std::unique_ptr<StreamReader>> reading;  // by serial number
  std::map<int, std::pair<int, long>> ended;  // streams played, by serial: number and end page
  ogg_page page;
  bool after_first_page = false;
  bool group_has_vorbis = false;
  int last_stream = 1;  // the stream of the last page played, and its number
  long last_page = 0;
  while (pages.next(page)) {
    const int serial = ogg_page_serialno(&page);
    const bool first_page = ogg_page_bos(&page) != 0;
    if (first_page && !after_first_page) {
      group_has_vorbis = false;
      ended.clear();
    }
    after_first_page = first_page;
    // A page that claims to start a stream whose headers are being read still carries them.
    const bool starts = first_page && reading.count(serial) == 0;
    if (starts) {
      reading[serial] = std::make_unique<StreamReader>(serial, ++track.streams, !group_has_vorbis);
    }
    const auto reader = reading.find(serial);
    const auto over = ended.find(serial);
    if (reader == reading.end() && over != ended.end()) {
      const std::string repeated = after_end(ogg_page_pageno(&page), over->second.second);
      if (!repeated.empty()) return in_stream(repeated, over->second.first);
    }
    if (reader == reading.end()) continue;
    std::string refusal = reader->second->add(page, track);
    if (!refusal.empty()) return in_stream(refusal, reader->second->stream());
    if (starts && reader->second->vorbis()) group_has_vorbis = true;
    if (reader->second->vorbis()) {
      last_stream = reader->second->stream();
      last_page = reader->second->last_page();
    }
    refusal = SetupHeader::TrackRefusal(track.cost, track.streams);
    if (refusal.empty()) refusal = track.comment_count.track_refusal();
    if (!refusal.empty()) return refusal;
    if (ogg_page_eos(&page)) {
      refusal = reader->second->headers_cut();
      if (!refusal.empty()) return in_stream(refusal, reader->second->stream());
      if (reader->second->vorbis()) ended[serial] = {reader->second->stream(), last_page};
      reader->second->finish(track);
      reading.erase(reader);
    }
  }
  const std::string refusal = foreign_refusal(run, last_stream, last_page);
  if (!refusal.empty()) return refusal;
  for (const auto& open : reading) {
    const std::string cut = open.second->headers_cut();
    if (!cut.empty()) return in_stream(cut, open.second->stream());
  }
  for (const auto& open : reading) open.second->finish(track);
  return "";
}

// vorbisfile adds the chain's length up from its streams' in 64 bits, where a sum past them wraps
// below 0, and the mixer's seek to the start of a track shorter than nothing fails. The longest
// stream is the one to blame.
std::string overflow_refusal(const Track& track) {
  const Track::Played* longest = &track.played.front();
  for (const Track::Played& stream : track.played) {
    if (stream.length.length() > longest->length.length()) longest = &stream;
  }
  return in_stream(
      "its last page has granule position " + std::to_string(longest->length.last_granule()) +
          ", and the chain's length, which the decoder adds up from its streams' "
          "lengths, passes the " +
          std::to_string(INT64_MAX) + " samples it can count: the mixer would not start it",
      longest->stream);
}

// vorbisfile takes each stream's length from its granule positions, never below 0, and the mixer
// starts a track by seeking to its start, which fails for a track of none. A stream whose last
// page has a negative position is passed by where it starts a chain, and makes the decoder
// refuse a chain it is in the middle of.
std::string granule_refusal(const Track& track) {
  if (track.pcm_total_overflows) return overflow_refusal(track);
  for (const Track::Played& stream : track.played) {
    const int64_t last = stream.length.last_granule();
    if (!stream.has_audio || (last >= 0 && track.pcm_total > 0)) continue;
    const std::string refusal =
        last < 0 ? "its last page has granule position " + std::to_string(last) + ","
                 : "its granule positions, " + std::to_string(stream.length.first_granule()) +
                       " on its first audio page and " + std::to_string(last) + " on its last,";
    const std::string mixer =
        track.pcm_total == 0 ? "would not start it" : "would not play the chain as it is";
    return in_stream(refusal + " which the decoder takes for no length, and the mixer " + mixer,
                     stream.stream);
  }
  return "";
}

// The mixer seeks back at the end of the track or its loop, which must not come so often that
// the seeks take it a good part of a core.
std::string length_refusal(const Track& track) {
  if (track.samples == 0) {
    return "its granule positions give it no length, and the mixer would stop it at its end "
           "instead of seeking back to loop it";
  }
  const LoopTags::Loop& loop = track.loop;
  const std::string rate = " at " + number(track.first_rate) + " Hz";
  if (loop.loops) {
    const int64_t length = loop.end - loop.start;
    const std::string seeks = SeekCost::LoopRefusal(
        static_cast<double>(length) / static_cast<double>(track.first_rate),
        track.seek_nanoseconds + track.first_seek.reading_nanoseconds(loop.start));
    if (seeks.empty()) return "";
    return "its loop from sample " + std::to_string(loop.start) + " to " +
           std::to_string(loop.end) + " lasts " + samples(length) + rate + seeks;
  }
  const std::string seeks = SeekCost::LoopRefusal(track.seconds, track.seek_nanoseconds);
  if (seeks.empty()) return "";
  return "it lasts " + samples(track.samples) + rate + seeks;
}

// What gives no sound is walked at every read that reaches the next sound, and at every pass.
std::string silent_refusal(const Track& track) {
  return track.silent.Refusal(track.loop, track.first_rate, track.seek_nanoseconds,
                              track.read_seconds);
}

// Each stream of a chain is set up afresh as the chain plays and loops.
std::string setup_refusal(const Track& track) {
  if (track.played.size() < 2) return "";
  for (const Track::Played& played : track.played) {
    const Format& format = played.format;
    const std::string refusal =
        StreamSetup::Refusal(played.stream, {format.rate, format.channels, format.short_block,
                                             format.long_block, played.length.given()});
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

// The most frames a stream from first to last gives.
int64_t most_given(const Track& track, int first, int last) {
  int64_t most = 0;
  for (const Track::Played& stream : track.played) {
    if (stream.stream < first || stream.stream > last) continue;
    most = std::max(most, stream.length.given());
  }
  return most;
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
  if (track.stopping_stream > track.waiting_since + 1) {
    return stops + "streams " + number(track.waiting_since) + " to " +
           number(track.stopping_stream) +
           " are too short for its resampler: those between give it " +
           samples(most_given(track, track.waiting_since + 1, track.stopping_stream - 1)) +
           " or fewer each, as the decoder gives them";
  }
  const Format& format = track.stopping_format;
  return in_stream(stops + "blocks of " + number(format.short_block) + " and " +
                       number(format.long_block) + " samples at " + number(format.rate) +
                       " Hz are too short for its resampler",
                   track.stopping_stream);
}

// The first stream whose granule positions step back, or null.
const Track::Played* stepping_back(const Track& track) {
  for (const Track::Played& stream : track.played) {
    if (stream.step_back.page >= 0) return &stream;
  }
  return nullptr;
}

// Where granule positions step back, the decoder's seek to the start of a loop may land past it,
// and the mixer must still find enough there to play before it seeks again. Its seek to the
// track's start reads on from the first audio page only to the first position at or past it, so
// no later step moves it.
std::string landing_refusal(const Track& track, std::string_view run,
                            const Vorbis::Device& device) {
  const Track::Played* stepping = stepping_back(track);
  if (stepping == nullptr) return "";
  const LoopTags::Loop& loop = track.loop;
  if (!loop.loops) return "";
  // The mixer seeks to the loop's start only once the decoder tells it the loop's end has come;
  // across a chain that is not worked out, and taken to come.
  const bool alone = track.played.size() == 1;
  if (alone && track.played.front().length.furthest_told() < loop.end) return "";
  // Any less, and the seeks would take the mixer more than the bound allows.
  const int64_t enough =
      track.first_rate * track.seek_nanoseconds / ContentBudget::kMostSeekNanosecondsPerSecond + 1;
  const SeekLanding::Pass pass =
      SeekLanding::PlayFrom(run, loop.start, loop.end, device.chunk_frames, enough);
  // A track the decoder cannot open is not this rule's to tell.
  if (!pass.opens || (pass.seeks && pass.frames >= enough)) return "";
  const Track::StepBack& step = stepping->step_back;
  const std::string steps =
      in_stream("its granule positions step back" +
                    (step.times == 1 ? "" : " " + number(step.times) + " times, first") +
                    " on page " + number(step.page) + ", from " + std::to_string(step.from) +
                    " to " + std::to_string(step.to),
                stepping->stream);
  const std::string seek = ", and the decoder's seek to sample " + std::to_string(loop.start) +
                           ", where the mixer loops it,";
  if (!pass.seeks) return steps + seek + " fails";
  const std::string lands = seek + " lands at sample " + std::to_string(pass.landed);
  const std::string end = "the loop's end at " + std::to_string(loop.end);
  if (pass.frames == 0) {
    return steps + lands + ", where the mixer finds nothing to play before " + end +
           ", seeks again at every read and stops the music";
  }
  const std::string seeks = SeekCost::LoopRefusal(
      static_cast<double>(pass.frames) / static_cast<double>(track.first_rate),
      track.seek_nanoseconds);
  if (seeks.empty()) return "";
  return steps + lands + ", where the mixer plays " + samples(pass.frames) + " before " + end +
         seeks;
}

}  // namespace

namespace Vorbis {

std::string Refusal(std::string_view bytes, const Device& device) {
  return Refusal(bytes, Ogg::FindPageRun(bytes), device);
}

std::string Refusal(std::string_view bytes, const Ogg::PageRun& run, const Device& device) {
  if (run.empty()) {
    return "no Ogg page in its first " + number(Ogg::kFirstPageWindow) +
           " bytes, where the decoder looks for one";
  }
  Track track(device);
  const std::string_view pages = bytes.substr(run.begin, run.end - run.begin);
  std::string refusal = read_pages(bytes, run, track);
  // Without a Vorbis stream the decoder refuses the track itself.
  if (!refusal.empty() || !track.have_first) return refusal;
  track.loop = LoopTags::Read(track.comments, track.first_rate, track.pcm_total);
  track.seek_nanoseconds +=
      static_cast<int64_t>(run.longest_foreign) * ContentBudget::kSeekNanosecondsPerForeignByte;
  refusal = granule_refusal(track);
  if (refusal.empty()) refusal = length_refusal(track);
  if (refusal.empty()) refusal = silent_refusal(track);
  if (refusal.empty()) refusal = setup_refusal(track);
  if (refusal.empty()) refusal = reading_refusal(track);
  if (refusal.empty()) refusal = landing_refusal(track, pages, device);
  return refusal;
}

}  // namespace Vorbis
