/*
 * Writes Vorbis headers bit by bit through libogg's oggpack writer and wraps them, with
 * zero-filled audio packets, in Ogg pages. VorbisSetup encodes codebooks, floor, residues, mapping
 * and mode straight from the caller's fields without checking them. VorbisStream flushes the
 * identification header, then comment and setup, then audio paged by libogg or, for shapes libogg
 * does not make, by page_of and SegmentPager. The remaining functions edit finished pages' bytes
 * and refit each changed page's CRC.
 */
#include "tests/support/vorbis_stream.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>

namespace test {
namespace {

const long kPageFill = 4096;  // bytes a header page is filled to before the next one
const size_t kPageHeaderBytes = 27;
const size_t kSegmentCountAt = 26;
const size_t kGranuleAt = 6;
const size_t kPageNumberAt = 18;
const size_t kHeaderTypeAt = 5;
const size_t kSerialAt = 14;
const int kMostLacingValue = 255;
const unsigned char kContinuedPacket = 0x01;
const unsigned char kFirstPage = 0x02;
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

// The bit count of value: 0 for 0, 1 for 1, 4 for 8 through 15.
int ilog(uint32_t value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// The greatest number whose power of dimensions is no more than entries; none for no dimensions.
uint32_t lattice_values(uint32_t entries, uint32_t dimensions) {
  if (dimensions == 0) return 0;
  // Example: 16 entries in 2 dimensions gives 4, since 5 squared is 25.
  uint32_t values = 1;
  while (std::pow(values + 1.0, dimensions) <= entries) ++values;
  return values;
}

// Entry by entry, sparse when an entry is not used.
void put_lengths(BitWriter& bits, const std::vector<uint32_t>& lengths) {
  // A zero length marks an unused entry, which only the sparse form can carry, so any zero
  // switches it on.
  const bool sparse = std::count(lengths.begin(), lengths.end(), 0u) > 0;
  bits.put(0, 1).put(sparse, 1);
  for (const uint32_t length : lengths) {
    if (sparse) bits.put(length > 0, 1);
    if (length > 0) bits.put(length - 1, 5);
  }
}

void put_codebook(BitWriter& bits, const Codebook& book) {
  const uint32_t entries = book.lengths.empty() ? book.entries : book.lengths.size();
  bits.put(0x564342, 24).put(book.dimensions, 16).put(entries, 24);
  if (book.lengths.empty()) {
    // For 8 entries: ilog is 4, length 3, stored as 2, then a run of 8 in 4 bits, a complete tree
    // of eight 3-bit codes.
    const int length = ilog(book.entries) - 1;
    bits.put(1, 1).put(length > 0 ? length - 1 : 0, 5);  // ordered: one run of all entries
    bits.put(book.entries, ilog(book.entries));
  } else {
    put_lengths(bits, book.lengths);
  }
  if (!book.lattice && !book.every_value) {
    bits.put(0, 4);
    return;
  }
  // Type 1 is a lattice, type 2 one value per entry and dimension; both get a zero minimum and
  // delta and 1-bit values.
  bits.put(book.lattice ? 1 : 2, 4);
  bits.put(0, 32).put(0, 32).put(0, 4).put(0, 1);  // values of 1 bit, no sequence
  const uint32_t values =
      book.lattice ? lattice_values(entries, book.dimensions) : entries * book.dimensions;
  // Each multiplicand is a single 0 bit: 16 entries of 2 dimensions take 4 values as a lattice or
  // 32 otherwise.
  for (uint32_t i = 0; i < values; ++i) bits.put(0, 1);
}

void put_floor0(BitWriter& bits, const SetupFields& fields) {
  bits.put(fields.order, 8).put(fields.rate, 16).put(fields.bark_map, 16);
  bits.put(0, 6).put(0, 8);  // no amplitude
  bits.put(fields.floor0_books.size() - 1, 4);
  for (const uint32_t book : fields.floor0_books) bits.put(book, 8);
}

void put_floor1(BitWriter& bits, const SetupFields& fields) {
  // Integer division: 6 posts in partitions of 3 make 2 partitions; partition_posts must not be 0.
  const size_t partitions = fields.posts.size() / fields.partition_posts;
  bits.put(partitions, 5);
  for (size_t i = 0; i < partitions; ++i) bits.put(0, 4);  // class 0
  if (partitions > 0) {
    const bool subclasses = fields.class_book >= 0;
    bits.put(fields.partition_posts - 1, 3).put(subclasses, 2);
    if (subclasses) bits.put(fields.class_book, 8);
    // Books are stored plus one, so a subclass_book of -1 writes 0, meaning no book.
    for (int i = 0; i < (subclasses ? 2 : 1); ++i) bits.put(fields.subclass_book + 1, 8);
  }
  bits.put(0, 2).put(fields.range_bits, 4);
  for (const uint32_t post : fields.posts) bits.put(post, fields.range_bits);
}

void put_residue(BitWriter& bits, const Residue& residue) {
  bits.put(residue.type, 16);
  bits.put(0, 24).put(0, 24).put(0, 24);  // empty, grouping 1
  bits.put(residue.classifications - 1, 6).put(residue.class_book, 8);
  // One cascade bit per stage book for class 0: 2 books give 0b11, 4 books give 15, written as low
  // 3 bits 7, a flag and high bits 1.
  const uint32_t stages = (1u << residue.stage_books.size()) - 1;
  bits.put(stages & 7, 3).put(stages > 7, 1);
  if (stages > 7) bits.put(stages >> 3, 5);
  for (uint32_t i = 1; i < residue.classifications; ++i) bits.put(0, 3).put(0, 1);  // no stage
  for (const uint32_t book : residue.stage_books) bits.put(book, 8);
}

void put_mapping(BitWriter& bits, const SetupFields& fields) {
  // Coupling channel numbers take ilog(channels - 1) bits: 1 bit each for 2 channels, 0 for 1.
  const int channel_bits = ilog(fields.channels - 1);
  bits.put(fields.mapping_type, 16);
  bits.put(fields.submaps > 1, 1);
  if (fields.submaps > 1) bits.put(fields.submaps - 1, 4);
  bits.put(!fields.couplings.empty(), 1);
  if (!fields.couplings.empty()) {
    bits.put(fields.couplings.size() - 1, 8);
    for (const auto& step : fields.couplings) {
      bits.put(step.first, channel_bits).put(step.second, channel_bits);
    }
  }
  // The reserved field comes from fields, so a test can set bits the format requires to be zero.
  bits.put(fields.reserved, 2);
  for (int channel = 0; fields.submaps > 1 && channel < fields.channels; ++channel) {
    const size_t at = static_cast<size_t>(channel);
    bits.put(at < fields.channel_submaps.size() ? fields.channel_submaps[at] : 0, 4);
  }
  for (uint32_t i = 0; i < fields.submaps; ++i) {
    bits.put(0, 8).put(fields.mapping_floor, 8).put(fields.mapping_residue, 8);
  }
}

// Residues that use no book past their classes unless asked to.
void put_the_rest(BitWriter& bits, const std::vector<Residue>& residues,
                  const SetupFields& fields) {
  // Counts are stored less one, so each 0 in 6 bits means exactly one: one time transform, one
  // floor, one mapping, one mode.
  bits.put(0, 6).put(fields.time_type, 16);  // one time-domain transform
  bits.put(0, 6).put(fields.floor_type, 16);
  if (fields.floor_type == 0) put_floor0(bits, fields);
  if (fields.floor_type == 1) put_floor1(bits, fields);
  bits.put(residues.size() - 1, 6);
  for (const Residue& residue : residues) put_residue(bits, residue);
  bits.put(0, 6);
  put_mapping(bits, fields);
  bits.put(0, 6).put(0, 1).put(fields.window_type, 16).put(fields.transform_type, 16);
  bits.put(fields.mode_mapping, 8);
  bits.put(fields.framing, 1);
}

std::string identification(const StreamShape& shape) {
  BitWriter bits;
  bits.put(1, 8).put("vorbis").put(0, 32).put(shape.channels, 8).put(shape.rate, 32);
  bits.put(0, 32).put(0, 32).put(0, 32);
  bits.put(shape.short_block_log, 4).put(shape.long_block_log, 4).put(1, 1);
  return bits.bytes();
}

// A 32-bit field, least significant byte first.
void append_field(std::string& bytes, size_t value) {
  for (int byte = 0; byte < 4; ++byte) bytes += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

// Whole bytes throughout, so written as bytes: a bit writer grows its buffer a little at a time,
// which a million comments make slow.
std::string comment(size_t bytes, const std::vector<std::string>& more) {
  const std::string vendor = "test";
  const std::string text = "COMMENT=" + std::string(bytes, 'x');
  std::string header = "\x03vorbis";
  append_field(header, vendor.size());
  header += vendor;
  // The comment count covers the generated COMMENT= entry plus each extra one; with bytes 3 the
  // first entry is COMMENT=xxx, length 11.
  append_field(header, 1 + more.size());
  append_field(header, text.size());
  header += text;
  for (const std::string& other : more) {
    append_field(header, other.size());
    header += other;
  }
  return header + '\x01';  // the framing bit
}

std::string pages_of(ogg_stream_state& stream, bool flush) {
  std::string bytes;
  ogg_page page;
  // Flushing with a 4096-byte fill forces out every pending packet, a partial page included;
  // pageout only returns pages libogg considers full.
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

// A page written field by field, its check matched.
std::string page_of(int serial, long number, int flags, ogg_int64_t granule_position,
                    const std::string& lacing, const std::string& body) {
  BitWriter header;
  header.put("OggS").put(0, 8).put(flags, 8);
  const auto granule = static_cast<uint64_t>(granule_position);
  // oggpack_write takes at most 32 bits per call, so the 64-bit granule goes in two halves; -1
  // becomes all ones.
  header.put(granule & 0xFFFFFFFF, 32).put(granule >> 32, 32);
  header.put(serial, 32).put(number, 32).put(0, 32).put(lacing.size(), 8);
  std::string page = header.bytes() + lacing + body;
  MatchOggCheck(page, 0);
  return page;
}

// Packets of no bytes, or of one the decoder skips, as many pages of kMostLacingValue of them as it
// takes, then pages that hold nothing; the stream's page count goes on after them.
std::string empty_pages(ogg_stream_state& stream, const StreamShape& shape, ogg_int64_t granule) {
  std::string bytes;
  // 600 empty packets make pages of 255, 255 and 90. With passed_by each packet is one byte of
  // value 1 instead of no bytes.
  for (int left = shape.empty_packets; left > 0; left -= kMostLacingValue) {
    const auto packets = static_cast<size_t>(std::min(left, kMostLacingValue));
    const std::string lacing(packets, shape.passed_by ? '\1' : '\0');
    const std::string body(shape.passed_by ? packets : 0, '\1');
    // Numbering takes and advances the libogg stream's own page counter, so pages libogg writes
    // afterwards continue from these.
    bytes += page_of(stream.serialno, stream.pageno++, 0, granule, lacing, body);
  }
  for (int i = 0; i < shape.empty_pages; ++i) {
    bytes += page_of(stream.serialno, stream.pageno++, 0, granule, "", "");
  }
  return bytes;
}

// The packets cut into pages of at most segments lacing values each, as libogg's pager never
// cuts them: a page where no packet ends has no granule position.
class SegmentPager {
 public:
  SegmentPager(int serial, long first_page, int segments)
      : serial_(serial), page_number_(first_page), segments_(segments) {}

  void add(const std::string& packet, ogg_int64_t granule, bool last) {
    // A packet ends with its first segment shorter than 255: 600 bytes give 255, 255, 90, and 510
    // bytes give 255, 255, 0.
    for (size_t at = 0;; at += kMostLacingValue) {
      const size_t left = packet.size() - at;
      const bool ends = left < static_cast<size_t>(kMostLacingValue);
      lacing_ += static_cast<char>(ends ? left : kMostLacingValue);
      body_ += packet.substr(at, ends ? left : kMostLacingValue);
      if (ends) granule_ = granule;
      const bool full = lacing_.size() == static_cast<size_t>(segments_);
      // A page goes out when it holds segments lacing values or when the last packet ends; a
      // packet still open on a full page continues on the next.
      if (full || (ends && last)) put_page(ends, ends && last);
      if (ends) return;
    }
  }

  const std::string& bytes() const { return bytes_; }

 private:
  void put_page(bool packet_ends, bool last) {
    const int flags = (continued_ ? kContinuedPacket : 0) | (last ? kLastPage : 0);
    bytes_ += page_of(serial_, page_number_++, flags, granule_, lacing_, body_);
    // A page closed mid-packet makes the next carry the continued flag; granule -1 means no packet
    // ended on the page.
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
                        const std::vector<Residue>& residues, const SetupFields& fields) {
  BitWriter bits;
  bits.put(5, 8).put("vorbis").put(codebooks.size() - 1, 8);
  for (const Codebook& book : codebooks) put_codebook(bits, book);
  // With no residues given, one default Residue is written, since the stored count cannot say
  // zero.
  put_the_rest(bits, residues.empty() ? std::vector<Residue>{Residue{}} : residues, fields);
  return bits.bytes();
}

std::string VorbisStream(const std::string& setup, int serial, size_t comment_bytes,
                         const StreamShape& shape, const std::vector<std::string>& comments) {
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  put_packet(stream, identification(shape), 0, 0, false);
  // The identification header is flushed alone, so it gets a page of its own before comment and
  // setup.
  std::string bytes = pages_of(stream, true);
  put_packet(stream, comment(comment_bytes, comments), 1, 0, false);
  put_packet(stream, setup, 2, 0, false);
  bytes += pages_of(stream, true);
  // Granules advance by half a short block per packet: short_block_log 8 gives 128, so packet 3
  // sits at 384.
  const int half_block = 1 << (shape.short_block_log - 1);
  SegmentPager pager(serial, stream.pageno, shape.segments_per_page);
  const std::string audio(static_cast<size_t>(shape.packet_bytes), '\0');
  for (int i = 0; i < shape.packets; ++i) {
    const bool last = i + 1 == shape.packets;
    const bool ends_first_page = shape.packets_per_page > 0 && i + 1 == shape.packets_per_page;
    ogg_int64_t granule = i * half_block;
    const bool given = shape.granules_as_given;
    // Overrides apply when a value is 0 or more, or whenever granules_as_given is on, which lets a
    // negative value through as given.
    if (ends_first_page && (given || shape.first_granule >= 0)) granule = shape.first_granule;
    if (last && (given || shape.last_granule >= 0)) granule = shape.last_granule;
    // With segments_per_page set, every audio packet goes to the pager, which numbers its pages
    // after the header pages; empty_after is then not used.
    if (shape.segments_per_page > 0) {
      pager.add(audio, granule, last);
      continue;
    }
    if (i == shape.empty_after && shape.empty_packets + shape.empty_pages > 0) {
      // Pending packets are flushed first, so the empty pages fall after them and before packet
      // empty_after.
      bytes += pages_of(stream, true);
      bytes += empty_pages(stream, shape, i * half_block);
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
  // rate / 1000 is integer division: at 44100 Hz with 128 frames a packet, 1000 ms gives 44 * 1000
  // / 128 + 1 = 344 packets.
  shape.packets = static_cast<int>(shape.rate) / 1000 * milliseconds / frames_a_packet + 1;
  return VorbisStream(VorbisSetup({{2}}), 1, 0, shape);
}

size_t OggPageSize(const std::string& bytes, size_t at) {
  const size_t segments = static_cast<unsigned char>(bytes[at + kSegmentCountAt]);
  // 27 header bytes, one byte per lacing value, and the sum of the lacing values: segments 255 and
  // 10 make 27 + 2 + 265 = 294.
  size_t size = kPageHeaderBytes + segments;
  for (size_t i = 0; i < segments; ++i) {
    size += static_cast<unsigned char>(bytes[at + kPageHeaderBytes + i]);
  }
  return size;
}

void MatchOggCheck(std::string& bytes, size_t at) {
  const long header =
      static_cast<long>(kPageHeaderBytes) + static_cast<unsigned char>(bytes[at + kSegmentCountAt]);
  // A page view over the bytes in place; libogg's checksum call writes the CRC into the header, so
  // this must follow every edit.
  ogg_page page{reinterpret_cast<unsigned char*>(&bytes[at]), header,
                reinterpret_cast<unsigned char*>(&bytes[at + header]),
                static_cast<long>(OggPageSize(bytes, at)) - header};
  ogg_page_checksum_set(&page);
}

std::string WithPagesLost(const std::string& bytes, size_t from_page, uint32_t lost) {
  std::string changed = bytes;
  size_t page = 0;
  // Every page from from_page on has its sequence number raised by lost, as if that many pages had
  // gone missing before it.
  for (size_t at = 0; at < changed.size(); at += OggPageSize(changed, at), ++page) {
    if (page < from_page) continue;
    uint32_t number = 0;
    for (int i = 3; i >= 0; --i) {
      number = number << 8 | static_cast<unsigned char>(changed[at + kPageNumberAt + i]);
    }
    number += lost;
    for (int i = 0; i < 4; ++i)
      changed[at + kPageNumberAt + i] = static_cast<char>(number >> (8 * i));
    MatchOggCheck(changed, at);
  }
  return changed;
}

std::string WithGranulePosition(const std::string& bytes, size_t page, int64_t granule) {
  std::string changed = bytes;
  size_t at = 0;
  // Stops on the last page when page is past the end: with 3 pages, page 7 selects the third.
  for (size_t i = 0; i < page && at + OggPageSize(changed, at) < changed.size(); ++i) {
    at += OggPageSize(changed, at);
  }
  for (int i = 0; i < 8; ++i) {
    changed[at + kGranuleAt + i] = static_cast<char>(static_cast<uint64_t>(granule) >> (8 * i));
  }
  MatchOggCheck(changed, at);
  return changed;
}

std::string NotVorbisStream(int pages, size_t page_bytes, int serial) {
  std::string stream;
  // pages + 1 pages, numbered 0 to pages, each one segment of page_bytes x's; a single lacing byte
  // holds the size, so up to 255 fits.
  for (int number = 0; number <= pages; ++number) {
    std::string page(kPageHeaderBytes, '\0');
    page.replace(0, 4, "OggS");
    page[kHeaderTypeAt] = number == 0 ? kFirstPage : 0;
    for (int i = 0; i < 4; ++i) {
      page[kSerialAt + i] = static_cast<char>(static_cast<uint32_t>(serial) >> (8 * i));
      page[kPageNumberAt + i] = static_cast<char>(static_cast<uint32_t>(number) >> (8 * i));
    }
    page[kSegmentCountAt] = 1;
    page += static_cast<char>(page_bytes);
    page += std::string(page_bytes, 'x');
    MatchOggCheck(page, 0);
    stream += page;
  }
  return stream;
}

std::string Multiplexed(const std::vector<std::string>& streams) {
  std::vector<size_t> next(streams.size(), 0);
  std::string bytes;
  const auto take_page = [&](size_t stream) {
    const size_t size = OggPageSize(streams[stream], next[stream]);
    bytes += streams[stream].substr(next[stream], size);
    next[stream] += size;
  };
  // Each stream's first page comes first, so all beginning pages lead; then one page from each
  // stream in turn until all run out: A of 3 pages and B of 1 give A0 B0 A1 A2. Every stream needs
  // at least one page.
  for (size_t i = 0; i < streams.size(); ++i) take_page(i);
  for (bool more = true; more;) {
    more = false;
    for (size_t i = 0; i < streams.size(); ++i) {
      if (next[i] >= streams[i].size()) continue;
      take_page(i);
      more = true;
    }
  }
  return bytes;
}

}  // namespace test
