#include "tests/support/vorbis_stream.h"

#include <ogg/ogg.h>

#include <cmath>

namespace test {
namespace {

const long kPageFill = 4096;  // bytes a header page is filled to before the next one
const size_t kPageHeaderBytes = 27;
const size_t kSegmentCountAt = 26;
const int kMostLacingValue = 255;
const unsigned char kContinuedPacket = 0x01;
const unsigned char kLastPage = 0x04;

// Bits written least significant first, as Vorbis packs them.
class BitWriter {
 public:
  BitWriter() { oggpack_writeinit(&buffer_); }
  ~BitWriter() { oggpack_writeclear(&buffer_); }
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;

  BitWriter& put(unsigned long value, int bits) {
    oggpack_write(&buffer_, value, bits);
    return *this;
  }
  BitWriter& put(const std::string& text) {
    for (const char c : text) put(static_cast<unsigned char>(c), 8);
    return *this;
  }
  std::string bytes() {
    return std::string(reinterpret_cast<const char*>(oggpack_get_buffer(&buffer_)),
                       oggpack_bytes(&buffer_));
  }

 private:
  oggpack_buffer buffer_;
};

int ilog(uint32_t value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// The greatest number whose power of dimensions is no more than entries.
uint32_t lattice_values(const Codebook& book) {
  uint32_t values = 1;
  while (std::pow(values + 1.0, book.dimensions) <= book.entries) ++values;
  return values;
}

void put_codebook(BitWriter& bits, const Codebook& book) {
  bits.put(0x564342, 24).put(book.dimensions, 16).put(book.entries, 24);
  const int length = ilog(book.entries) - 1;
  bits.put(1, 1).put(length > 0 ? length - 1 : 0, 5);  // ordered: one run of all entries
  bits.put(book.entries, ilog(book.entries));
  if (!book.lattice) {
    bits.put(0, 4);
    return;
  }
  bits.put(1, 4).put(0, 32).put(0, 32).put(0, 4).put(0, 1);  // values of 1 bit, no sequence
  for (uint32_t i = 0; i < lattice_values(book); ++i) bits.put(0, 1);
}

// Floor 1 with no partitions, residues that use no book past their classes, one mapping and
// one mode.
void put_the_rest(BitWriter& bits, const std::vector<Residue>& residues) {
  bits.put(0, 6).put(0, 16);           // one time-domain transform, as Vorbis has
  bits.put(0, 6).put(1, 16);           // one floor, type 1
  bits.put(0, 5).put(0, 2).put(0, 4);  // no partitions: the posts at 0 and 1
  bits.put(residues.size() - 1, 6);
  for (const Residue& residue : residues) {
    bits.put(0, 16);                        // type 0
    bits.put(0, 24).put(0, 24).put(0, 24);  // empty, grouping 1
    bits.put(residue.classifications - 1, 6).put(residue.class_book, 8);
    for (uint32_t i = 0; i < residue.classifications; ++i) bits.put(0, 3).put(0, 1);  // no stage
  }
  bits.put(0, 6).put(0, 16).put(0, 1).put(0, 1);             // one mapping: one submap, no coupling
  bits.put(0, 2).put(0, 8).put(0, 8).put(0, 8);              // floor 0, residue 0
  bits.put(0, 6).put(0, 1).put(0, 16).put(0, 16).put(0, 8);  // one mode: short blocks
  bits.put(1, 1);                                            // framing
}

std::string identification(const StreamShape& shape) {
  BitWriter bits;
  bits.put(1, 8).put("vorbis").put(0, 32).put(shape.channels, 8).put(shape.rate, 32);
  bits.put(0, 32).put(0, 32).put(0, 32);
  bits.put(shape.short_block_log, 4).put(shape.long_block_log, 4).put(1, 1);
  return bits.bytes();
}

std::string comment(size_t bytes, const std::vector<std::string>& more) {
  const std::string vendor = "test";
  const std::string text = "COMMENT=" + std::string(bytes, 'x');
  BitWriter bits;
  bits.put(3, 8).put("vorbis").put(vendor.size(), 32).put(vendor).put(1 + more.size(), 32);
  bits.put(text.size(), 32).put(text);
  for (const std::string& other : more) bits.put(other.size(), 32).put(other);
  return bits.put(1, 1).bytes();
}

std::string pages_of(ogg_stream_state& stream, bool flush) {
  std::string bytes;
  ogg_page page;
  while (flush ? ogg_stream_flush_fill(&stream, &page, kPageFill) != 0
               : ogg_stream_pageout(&stream, &page) != 0) {
    bytes.append(reinterpret_cast<const char*>(page.header), page.header_len);
    bytes.append(reinterpret_cast<const char*>(page.body), page.body_len);
  }
  return bytes;
}

void put_packet(ogg_stream_state& stream, const std::string& bytes, long number,
                ogg_int64_t granule, bool last) {
  ogg_packet packet{};
  packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  packet.bytes = static_cast<long>(bytes.size());
  packet.b_o_s = number == 0;
  packet.e_o_s = last;
  packet.granulepos = granule;
  packet.packetno = number;
  ogg_stream_packetin(&stream, &packet);
}

// The packets cut into pages of at most segments lacing values each, as libogg's pager never
// cuts them: a page where no packet ends has no granule position.
class SegmentPager {
 public:
  SegmentPager(int serial, long first_page, int segments)
      : serial_(serial), page_number_(first_page), segments_(segments) {}

  void add(const std::string& packet, ogg_int64_t granule, bool last) {
    for (size_t at = 0;; at += kMostLacingValue) {
      const size_t left = packet.size() - at;
      const bool ends = left < static_cast<size_t>(kMostLacingValue);
      lacing_ += static_cast<char>(ends ? left : kMostLacingValue);
      body_ += packet.substr(at, ends ? left : kMostLacingValue);
      if (ends) granule_ = granule;
      const bool full = lacing_.size() == static_cast<size_t>(segments_);
      if (full || (ends && last)) put_page(ends, ends && last);
      if (ends) return;
    }
  }

  const std::string& bytes() const { return bytes_; }

 private:
  void put_page(bool packet_ends, bool last) {
    BitWriter header;
    header.put("OggS").put(0, 8).put((continued_ ? kContinuedPacket : 0) | (last ? kLastPage : 0),
                                     8);
    const auto granule = static_cast<uint64_t>(granule_);
    header.put(granule & 0xFFFFFFFF, 32).put(granule >> 32, 32);
    header.put(serial_, 32).put(page_number_++, 32).put(0, 32).put(lacing_.size(), 8);
    const size_t at = bytes_.size();
    bytes_ += header.bytes() + lacing_ + body_;
    MatchOggCheck(bytes_, at);
    continued_ = !packet_ends;
    granule_ = -1;
    lacing_.clear();
    body_.clear();
  }

  const int serial_;
  long page_number_;
  const int segments_;
  bool continued_ = false;
  ogg_int64_t granule_ = -1;
  std::string lacing_;
  std::string body_;
  std::string bytes_;
};

}  // namespace

std::string VorbisSetup(const std::vector<Codebook>& codebooks,
                        const std::vector<Residue>& residues) {
  BitWriter bits;
  bits.put(5, 8).put("vorbis").put(codebooks.size() - 1, 8);
  for (const Codebook& book : codebooks) put_codebook(bits, book);
  put_the_rest(bits, residues.empty() ? std::vector<Residue>{Residue{}} : residues);
  return bits.bytes();
}

std::string VorbisStream(const std::string& setup, int serial, size_t comment_bytes,
                         const StreamShape& shape, const std::vector<std::string>& comments) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  put_packet(stream, identification(shape), 0, 0, false);
  std::string bytes = pages_of(stream, true);
  put_packet(stream, comment(comment_bytes, comments), 1, 0, false);
  put_packet(stream, setup, 2, 0, false);
  bytes += pages_of(stream, true);
  const int half_block = 1 << (shape.short_block_log - 1);
  SegmentPager pager(serial, stream.pageno, shape.segments_per_page);
  const std::string audio(static_cast<size_t>(shape.packet_bytes), '\0');
  for (int i = 0; i < shape.packets; ++i) {
    const bool last = i + 1 == shape.packets;
    const bool ends_first_page = shape.packets_per_page > 0 && i + 1 == shape.packets_per_page;
    ogg_int64_t granule = i * half_block;
    if (ends_first_page && shape.first_granule >= 0) granule = shape.first_granule;
    if (last && shape.last_granule >= 0) granule = shape.last_granule;
    if (shape.segments_per_page > 0) {
      pager.add(audio, granule, last);
      continue;
    }
    put_packet(stream, audio, 3 + i, granule, last);
    if (shape.packets_per_page > 0 && (i + 1) % shape.packets_per_page == 0) {
      bytes += pages_of(stream, true);
    }
  }
  bytes += pages_of(stream, true) + pager.bytes();
  ogg_stream_clear(&stream);
  return bytes;
}

std::string VorbisSilence(int milliseconds) {
  StreamShape shape;
  const int frames_a_packet = 1 << (shape.short_block_log - 1);
  shape.packets = static_cast<int>(shape.rate) / 1000 * milliseconds / frames_a_packet + 1;
  return VorbisStream(VorbisSetup({{2}}), 1, 0, shape);
}

size_t OggPageSize(const std::string& bytes, size_t at) {
  const size_t segments = static_cast<unsigned char>(bytes[at + kSegmentCountAt]);
  size_t size = kPageHeaderBytes + segments;
  for (size_t i = 0; i < segments; ++i) {
    size += static_cast<unsigned char>(bytes[at + kPageHeaderBytes + i]);
  }
  return size;
}

void MatchOggCheck(std::string& bytes, size_t at) {
  const long header =
      static_cast<long>(kPageHeaderBytes) + static_cast<unsigned char>(bytes[at + kSegmentCountAt]);
  ogg_page page{reinterpret_cast<unsigned char*>(&bytes[at]), header,
                reinterpret_cast<unsigned char*>(&bytes[at + header]),
                static_cast<long>(OggPageSize(bytes, at)) - header};
  ogg_page_checksum_set(&page);
}

}  // namespace test
