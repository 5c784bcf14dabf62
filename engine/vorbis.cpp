#include "engine/vorbis.h"

#include <ogg/ogg.h>

#include <cstring>
#include <map>
#include <memory>

#include "engine/codebooks.h"
#include "engine/ogg.h"
#include "engine/ogg_sync.h"

namespace {

const unsigned char kIdentificationPacket[] = "\x01vorbis";
const long kIdentificationPacketBytes = sizeof kIdentificationPacket - 1;
// Identification, comment, setup.
const int kSetupPacketIndex = 2;

// One stream's first packets, gathered from its pages until the setup header is read.
class HeaderReader {
 public:
  // The stream counts from 1 in the order the streams start.
  HeaderReader(int serial, int stream) : stream_number_(stream) {
    ogg_stream_init(&stream_, serial);
  }
  ~HeaderReader() { ogg_stream_clear(&stream_); }
  HeaderReader(const HeaderReader&) = delete;
  HeaderReader& operator=(const HeaderReader&) = delete;

  // Why the stream is refused once the page is added, or empty; done() once nothing is left to
  // read of it.
  std::string add(ogg_page& page, Codebooks::Cost& cost) {
    ogg_stream_pagein(&stream_, &page);
    ogg_packet packet;
    int got = 0;
    while (!done_ && (got = ogg_stream_packetout(&stream_, &packet)) != 0) {
      if (got < 0) continue;  // a gap, which the decoder steps over too
      if (packets_ == 0 && !is_identification(packet)) done_ = true;
      if (packets_ == kSetupPacketIndex) {
        done_ = true;
        return Codebooks::Refusal(packet.packet, packet.bytes, cost);
      }
      ++packets_;
    }
    return "";
  }
  bool done() const { return done_; }
  int stream() const { return stream_number_; }

 private:
  static bool is_identification(const ogg_packet& packet) {
    return packet.bytes >= kIdentificationPacketBytes &&
           std::memcmp(packet.packet, kIdentificationPacket, kIdentificationPacketBytes) == 0;
  }

  ogg_stream_state stream_;
  int stream_number_;
  int packets_ = 0;
  bool done_ = false;
};

std::string in_stream(const std::string& refusal, int stream) {
  if (refusal.empty() || stream == 1) return refusal;
  return "stream " + std::to_string(stream) + ": " + refusal;
}

}  // namespace

namespace Vorbis {

// Pages are looked for past bytes that are none, as the decoder does.
std::string Refusal(const std::string& bytes) {
  OggSync sync(bytes);
  std::map<int, std::unique_ptr<HeaderReader>> reading;  // by serial number
  Codebooks::Cost cost;
  int streams = 0;
  ogg_page page;
  long size = 0;
  while ((size = sync.next(page)) != 0) {
    if (size < 0) continue;
    const int serial = ogg_page_serialno(&page);
    // A page that claims to start a stream whose headers are being read still carries them.
    if (ogg_page_bos(&page) && reading.count(serial) == 0) {
      if (++streams > Ogg::kMostStreams) {
        return "more than the " + std::to_string(Ogg::kMostStreams) + " streams a track may chain";
      }
      reading[serial] = std::make_unique<HeaderReader>(serial, streams);
    }
    const auto reader = reading.find(serial);
    if (reader == reading.end()) continue;
    const std::string refusal = reader->second->add(page, cost);
    if (!refusal.empty()) return in_stream(refusal, reader->second->stream());
    const std::string over = Codebooks::TrackRefusal(cost, streams);
    if (!over.empty()) return over;
    if (reader->second->done()) reading.erase(reader);
  }
  return "";
}

}  // namespace Vorbis
