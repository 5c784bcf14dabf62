#include "engine/codebooks.h"

#include <ogg/ogg.h>

#include <cstring>

#include "engine/content_file.h"

namespace {

const unsigned char kSetupPacket[] = "\x05vorbis";
const long kSetupPacketBytes = sizeof kSetupPacket - 1;
const int kCodebookCountBits = 8;
const uint64_t kCodebookSync = 0x564342;
const int kSyncBits = 24;
const int kDimensionsBits = 16;
const int kEntriesBits = 24;
const int kLengthBits = 5;
const uint64_t kLongestCodeword = 32;
const int kLookupTypeBits = 4;
const uint64_t kLookupNone = 0;
const uint64_t kLookupLattice = 1;  // lookup1_values values, laid out as a lattice
const uint64_t kLookupEvery = 2;    // a value for every dimension of every entry
const int kLookupFloatBits = 32;
const int kValueBitsBits = 4;

// The codebook bits, read as the decoder does: least significant first, and nothing once they
// run out.
class Bits {
 public:
  Bits(const unsigned char* bytes, long size) {
    oggpack_readinit(&buffer_, const_cast<unsigned char*>(bytes), size);
  }

  uint64_t read(int bits) {
    if (bits == 0 || cut_) return 0;
    const long value = oggpack_read(&buffer_, bits);
    cut_ = value < 0;
    return cut_ ? 0 : static_cast<uint64_t>(value);
  }
  bool flag() { return read(1) != 0; }
  void skip(uint64_t count, int bits) {
    for (uint64_t i = 0; i < count && !cut_; ++i) read(bits);
  }
  bool cut() const { return cut_; }

 private:
  oggpack_buffer buffer_;
  bool cut_ = false;
};

// The bits it takes to write the number.
int ilog(uint64_t value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

bool power_within(uint64_t base, uint64_t exponent, uint64_t most) {
  uint64_t power = 1;
  for (uint64_t i = 0; i < exponent && base > 1; ++i) {
    power *= base;
    if (power > most) return false;
  }
  return power <= most;
}

// The greatest number whose power of dimensions is no more than entries.
uint64_t lookup1_values(uint64_t entries, uint64_t dimensions) {
  uint64_t values = 0;
  while (power_within(values + 1, dimensions, entries)) ++values;
  return values;
}

std::string more_than(uint64_t count, const char* what, long long most, const char* whose) {
  return std::to_string(count) + " " + what + ", more than the " + std::to_string(most) + " " +
         whose + " may have";
}

// Runs of entries of one length each, one bit longer than the run before.
std::string read_ordered_lengths(Bits& bits, uint64_t entries) {
  uint64_t length = bits.read(kLengthBits) + 1;
  for (uint64_t entry = 0; entry < entries && !bits.cut(); ++length) {
    const uint64_t run = bits.read(ilog(entries - entry));
    if (run > entries - entry) {
      return "has lengths for more than its " + std::to_string(entries) + " entries";
    }
    if (length > kLongestCodeword) return "has codewords longer than 32 bits";
    entry += run;
  }
  return "";
}

// A length for every entry, or for those flagged as used in a sparse codebook.
void read_unordered_lengths(Bits& bits, uint64_t entries) {
  const bool sparse = bits.flag();
  for (uint64_t entry = 0; entry < entries && !bits.cut(); ++entry) {
    if (!sparse || bits.flag()) bits.read(kLengthBits);
  }
}

std::string read_lookup(Bits& bits, uint64_t entries, uint64_t dimensions) {
  const uint64_t type = bits.read(kLookupTypeBits);
  if (type == kLookupNone || bits.cut()) return "";
  if (type != kLookupLattice && type != kLookupEvery) {
    return "has lookup type " + std::to_string(type) + ", which Vorbis does not have";
  }
  bits.read(kLookupFloatBits);  // the least value
  bits.read(kLookupFloatBits);  // the step between values
  const int value_bits = static_cast<int>(bits.read(kValueBitsBits)) + 1;
  bits.flag();  // whether each value adds to the one before
  const uint64_t values =
      type == kLookupLattice ? lookup1_values(entries, dimensions) : entries * dimensions;
  bits.skip(values, value_bits);
  return "";
}

// The entries and dimensions are weighed before the rest is read, which takes time with them.
std::string read_codebook(Bits& bits, Codebooks::Cost& cost) {
  if (bits.read(kSyncBits) != kCodebookSync && !bits.cut()) {
    return "does not start with the codebook sync pattern";
  }
  const uint64_t dimensions = bits.read(kDimensionsBits);
  const uint64_t entries = bits.read(kEntriesBits);
  if (bits.cut()) return "is cut short";
  if (dimensions == 0) return "has no dimensions";
  if (entries > ContentBudget::kCodebookEntries) {
    return "has " + more_than(entries, "entries", ContentBudget::kCodebookEntries, "a codebook");
  }
  const uint64_t values = entries * dimensions;
  if (values > ContentBudget::kCodebookValues) {
    return "has " +
           more_than(values, "entries x dimensions", ContentBudget::kCodebookValues, "a codebook");
  }
  std::string refusal;
  if (bits.flag()) {
    refusal = read_ordered_lengths(bits, entries);
  } else {
    read_unordered_lengths(bits, entries);
  }
  if (refusal.empty()) refusal = read_lookup(bits, entries, dimensions);
  if (refusal.empty() && bits.cut()) refusal = "is cut short";
  cost.entries += entries;
  cost.values += values;
  return refusal;
}

// The limits on what a group of codebooks costs in all.
struct Limits {
  long long entries;
  long long values;
  const char* whose;
};

const Limits kStreamLimits = {ContentBudget::kStreamCodebookEntries,
                              ContentBudget::kStreamCodebookValues, "a stream's codebooks"};
const Limits kTrackLimits = {ContentBudget::kTrackCodebookEntries,
                             ContentBudget::kTrackCodebookValues, "a track's codebooks"};

// books names the group and says "has" or "have".
std::string over_limits(const Codebooks::Cost& cost, const std::string& books,
                        const Limits& limits) {
  if (cost.entries > static_cast<uint64_t>(limits.entries)) {
    return books + more_than(cost.entries, "entries in all", limits.entries, limits.whose);
  }
  if (cost.values > static_cast<uint64_t>(limits.values)) {
    return books +
           more_than(cost.values, "entries x dimensions in all", limits.values, limits.whose);
  }
  return "";
}

std::string over_stream_budget(const Codebooks::Cost& cost, int last) {
  const std::string books =
      last == 0 ? "codebook 0 has " : "codebooks 0 to " + std::to_string(last) + " have ";
  return over_limits(cost, books, kStreamLimits);
}

}  // namespace

namespace Codebooks {

std::string TrackRefusal(const Cost& cost, int streams) {
  return over_limits(cost, "the codebooks of " + std::to_string(streams) + " streams have ",
                     kTrackLimits);
}

// Only a setup packet has codebooks to weigh; the decoder refuses any other in its place.
std::string Refusal(const unsigned char* setup, long size, Cost& cost) {
  if (size < kSetupPacketBytes || std::memcmp(setup, kSetupPacket, kSetupPacketBytes) != 0) {
    return "";
  }
  Bits bits(setup + kSetupPacketBytes, size - kSetupPacketBytes);
  const int count = static_cast<int>(bits.read(kCodebookCountBits)) + 1;
  if (bits.cut()) return "";
  Cost stream;
  for (int book = 0; book < count; ++book) {
    const std::string refusal = read_codebook(bits, stream);
    if (!refusal.empty()) return "codebook " + std::to_string(book) + " " + refusal;
    const std::string over = over_stream_budget(stream, book);
    if (!over.empty()) return over;
  }
  cost.entries += stream.entries;
  cost.values += stream.values;
  return "";
}

}  // namespace Codebooks
