#include "engine/content/setup_header.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

#include "engine/content/content_file.h"

namespace {

using SetupHeader::Cost;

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

// Time-domain transforms, floors, residues, mappings and modes are each counted in 6 bits and
// each has a type of 16 bits.
const int kCountBits = 6;
const int kTypeBits = 16;
const int kBookBits = 8;
const uint64_t kFloor0 = 0;
const uint64_t kFloor1 = 1;
const uint64_t kLastResidueType = 2;
const int kFloor0OrderBits = 8, kFloor0RateBits = 16, kFloor0BarkBits = 16;
const int kFloor0AmplitudeBits = 6, kFloor0OffsetBits = 8, kFloor0BookCountBits = 4;
const int kPartitionsBits = 5, kPartitionClassBits = 4, kClassDimensionsBits = 3;
const int kSubclassBits = 2, kMultiplierBits = 2, kRangeBitsBits = 4;
const int kResidueBoundBits = 24, kClassificationsBits = 6, kCascadeLowBits = 3;
const int kCascadeHighBits = 5, kCascadeStages = 8;
const int kSubmapsBits = 4, kCouplingStepsBits = 8, kReservedBits = 2;
const int kWindowTypeBits = 16, kTransformTypeBits = 16, kModeMappingBits = 8;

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
  uint64_t count(int bits) { return read(bits) + 1; }
  void skip(uint64_t count, int bits) {
    for (uint64_t i = 0; i < count && !cut_; ++i) read(bits);
  }
  bool cut() const { return cut_; }

 private:
  oggpack_buffer buffer_;
  bool cut_ = false;
};

struct Codebook {
  uint64_t entries;
  uint64_t dimensions;
};

// The bits it takes to write the number.
int ilog(uint64_t value) {
  int bits = 0;
  for (; value > 0; value >>= 1) ++bits;
  return bits;
}

// base to the power of exponent, or most + 1 once it is more than most.
uint64_t power_upto(uint64_t base, uint64_t exponent, uint64_t most) {
  uint64_t power = 1;
  for (uint64_t i = 0; i < exponent && power <= most; ++i) power *= base;
  return power <= most ? power : most + 1;
}

// The greatest number whose power of dimensions is no more than entries.
uint64_t lookup1_values(uint64_t entries, uint64_t dimensions) {
  uint64_t values = 0;
  while (power_upto(values + 1, dimensions, entries) <= entries) ++values;
  return values;
}

std::string more_than(uint64_t count, const char* what, long long most, const char* whose) {
  return std::to_string(count) + " " + what + ", more than the " + std::to_string(most) + " " +
         whose + " may have";
}

std::string numbered(const char* what, uint64_t number) {
  return what + (" " + std::to_string(number));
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
std::string read_codebook(Bits& bits, Codebook& book) {
  if (bits.read(kSyncBits) != kCodebookSync && !bits.cut()) {
    return "does not start with the codebook sync pattern";
  }
  book.dimensions = bits.read(kDimensionsBits);
  book.entries = bits.read(kEntriesBits);
  if (bits.cut()) return "is cut short";
  if (book.dimensions == 0) return "has no dimensions";
  if (book.entries > ContentBudget::kCodebookEntries) {
    return "has " +
           more_than(book.entries, "entries", ContentBudget::kCodebookEntries, "a codebook");
  }
  const uint64_t values = book.entries * book.dimensions;
  if (values > ContentBudget::kCodebookValues) {
    return "has " +
           more_than(values, "entries x dimensions", ContentBudget::kCodebookValues, "a codebook");
  }
  std::string refusal;
  if (bits.flag()) {
    refusal = read_ordered_lengths(bits, book.entries);
  } else {
    read_unordered_lengths(bits, book.entries);
  }
  if (refusal.empty()) refusal = read_lookup(bits, book.entries, book.dimensions);
  if (refusal.empty() && bits.cut()) refusal = "is cut short";
  return refusal;
}

// The limits on what a group of codebooks or residues costs in all.
struct Limits {
  long long entries;
  long long values;
  long long map_entries;
  long long map_values;
  const char* whose;
};

const Limits kStreamLimits = {
    ContentBudget::kStreamCodebookEntries, ContentBudget::kStreamCodebookValues,
    ContentBudget::kStreamResidueMapEntries, ContentBudget::kStreamResidueMapValues, "a stream's"};
const Limits kTrackLimits = {
    ContentBudget::kTrackCodebookEntries, ContentBudget::kTrackCodebookValues,
    ContentBudget::kTrackResidueMapEntries, ContentBudget::kTrackResidueMapValues, "a track's"};

// books and maps name the group and say "has" or "have".
std::string over_limits(const Cost& cost, const std::string& books, const std::string& maps,
                        const Limits& limits) {
  const std::string codebooks = limits.whose + std::string(" codebooks");
  const std::string residues = limits.whose + std::string(" residues");
  if (cost.entries > static_cast<uint64_t>(limits.entries)) {
    return books + more_than(cost.entries, "entries in all", limits.entries, codebooks.c_str());
  }
  if (cost.values > static_cast<uint64_t>(limits.values)) {
    return books +
           more_than(cost.values, "entries x dimensions in all", limits.values, codebooks.c_str());
  }
  if (cost.map_entries > static_cast<uint64_t>(limits.map_entries)) {
    return maps + more_than(cost.map_entries, "decode map entries in all", limits.map_entries,
                            residues.c_str());
  }
  if (cost.map_values > static_cast<uint64_t>(limits.map_values)) {
    return maps + more_than(cost.map_values, "decode map values in all", limits.map_values,
                            residues.c_str());
  }
  return "";
}

std::string group(const char* one, const char* many, size_t count, const char* verbs) {
  const std::string last = std::to_string(count - 1);
  const bool single = count == 1;
  return std::string(single ? one : many) + (single ? " 0 " : " 0 to " + last + " ") +
         (single ? verbs : "have") + " ";
}

std::string over_stream_budget(const Cost& cost, size_t books, size_t residues) {
  return over_limits(cost, group("codebook", "codebooks", books, "has"),
                     group("residue", "residues", residues, "has"), kStreamLimits);
}

// Reads the whole header as libvorbis unpacks it, keeping what the rest of it refers to.
class SetupReader {
 public:
  SetupReader(const unsigned char* setup, long size, int channels)
      : bits_(setup, size), channels_(channels) {}

  std::string read(Cost& cost, SetupHeader::Modes& modes) {
    std::string refusal = read_codebooks();
    if (refusal.empty()) refusal = read_transforms();
    if (refusal.empty()) refusal = read_floors();
    if (refusal.empty()) refusal = read_residues();
    if (refusal.empty()) refusal = read_mappings();
    if (refusal.empty()) refusal = read_modes(modes);
    if (refusal.empty() && (bits_.cut() || !bits_.flag()))
      refusal = "the setup header is cut short";
    if (!refusal.empty()) return refusal;
    cost.entries += cost_.entries;
    cost.values += cost_.values;
    cost.map_entries += cost_.map_entries;
    cost.map_values += cost_.map_values;
    return "";
  }

 private:
  std::string read_codebooks() {
    const uint64_t count = bits_.count(kCodebookCountBits);
    if (bits_.cut()) return "the setup header is cut short";
    for (uint64_t number = 0; number < count; ++number) {
      Codebook book{};
      const std::string refusal = read_codebook(bits_, book);
      if (!refusal.empty()) return numbered("codebook", number) + " " + refusal;
      books_.push_back(book);
      cost_.entries += book.entries;
      cost_.values += book.entries * book.dimensions;
      const std::string over = over_stream_budget(cost_, books_.size(), 0);
      if (!over.empty()) return over;
    }
    return "";
  }

  // Vorbis has one kind, a placeholder.
  std::string read_transforms() {
    const uint64_t count = bits_.count(kCountBits);
    for (uint64_t i = 0; i < count && !bits_.cut(); ++i) {
      if (bits_.read(kTypeBits) != 0) return "the setup header has an unknown time transform";
    }
    return "";
  }

  std::string read_floors() {
    const uint64_t count = bits_.count(kCountBits);
    for (uint64_t number = 0; number < count && !bits_.cut(); ++number) {
      const uint64_t type = bits_.read(kTypeBits);
      if (type == kFloor0) {
        read_floor0();
      } else if (type == kFloor1) {
        read_floor1();
      } else if (!bits_.cut()) {
        return numbered("floor", number) + " has type " + std::to_string(type) +
               ", which Vorbis does not have";
      }
    }
    return "";
  }

  void read_floor0() {
    bits_.read(kFloor0OrderBits);
    bits_.read(kFloor0RateBits);
    bits_.read(kFloor0BarkBits);
    bits_.read(kFloor0AmplitudeBits);
    bits_.read(kFloor0OffsetBits);
    bits_.skip(bits_.count(kFloor0BookCountBits), kBookBits);
  }

  void read_floor1() {
    const uint64_t partitions = bits_.read(kPartitionsBits);
    std::vector<uint64_t> classes;
    uint64_t class_count = 0;
    for (uint64_t i = 0; i < partitions && !bits_.cut(); ++i) {
      classes.push_back(bits_.read(kPartitionClassBits));
      class_count = std::max(class_count, classes.back() + 1);
    }
    std::vector<uint64_t> dimensions;
    for (uint64_t i = 0; i < class_count && !bits_.cut(); ++i) {
      dimensions.push_back(bits_.count(kClassDimensionsBits));
      const uint64_t subclasses = bits_.read(kSubclassBits);
      if (subclasses > 0) bits_.read(kBookBits);
      bits_.skip(uint64_t{1} << subclasses, kBookBits);
    }
    bits_.read(kMultiplierBits);
    const int range_bits = static_cast<int>(bits_.read(kRangeBitsBits));
    for (uint64_t i = 0; i < classes.size() && !bits_.cut(); ++i) {
      bits_.skip(dimensions[classes[i]], range_bits);
    }
  }

  std::string read_residues() {
    const uint64_t count = bits_.count(kCountBits);
    for (uint64_t number = 0; number < count && !bits_.cut(); ++number) {
      const uint64_t type = bits_.read(kTypeBits);
      if (type > kLastResidueType && !bits_.cut()) {
        return numbered("residue", number) + " has type " + std::to_string(type) +
               ", which Vorbis does not have";
      }
      std::string refusal = read_residue(number);
      if (refusal.empty()) refusal = over_stream_budget(cost_, books_.size(), number + 1);
      if (!refusal.empty()) return refusal;
    }
    return "";
  }

  // The decode map is weighed from the class codebook, which the decoder refuses when the
  // classifications over its dimensions outnumber its entries.
  std::string read_residue(uint64_t number) {
    bits_.read(kResidueBoundBits);  // begin
    bits_.read(kResidueBoundBits);  // end
    bits_.read(kResidueBoundBits);  // partition size
    const uint64_t classifications = bits_.count(kClassificationsBits);
    const uint64_t class_book = bits_.read(kBookBits);
    uint64_t stages = 0;
    for (uint64_t i = 0; i < classifications && !bits_.cut(); ++i) {
      uint64_t cascade = bits_.read(kCascadeLowBits);
      if (bits_.flag()) cascade |= bits_.read(kCascadeHighBits) << kCascadeLowBits;
      for (int stage = 0; stage < kCascadeStages; ++stage) stages += (cascade >> stage) & 1;
    }
    bits_.skip(stages, kBookBits);
    if (bits_.cut()) return "";
    const std::string residue = numbered("residue", number);
    if (class_book >= books_.size()) {
      return residue + " is classified by codebook " + std::to_string(class_book) +
             ", which the stream does not have";
    }
    const Codebook& book = books_[class_book];
    const uint64_t map_entries = power_upto(classifications, book.dimensions, book.entries);
    if (map_entries > book.entries) {
      return residue + " has more classifications over the " + std::to_string(book.dimensions) +
             " dimensions of codebook " + std::to_string(class_book) + " than its " +
             std::to_string(book.entries) + " entries";
    }
    cost_.map_entries += map_entries;
    cost_.map_values += map_entries * book.dimensions;
    return "";
  }

  std::string read_mappings() {
    const uint64_t count = bits_.count(kCountBits);
    const int channel_bits = channels_ > 1 ? ilog(static_cast<uint64_t>(channels_ - 1)) : 0;
    for (uint64_t number = 0; number < count && !bits_.cut(); ++number) {
      if (bits_.read(kTypeBits) != 0 && !bits_.cut()) {
        return numbered("mapping", number) + " has a type that Vorbis does not have";
      }
      const uint64_t submaps = bits_.flag() ? bits_.count(kSubmapsBits) : 1;
      if (bits_.flag()) bits_.skip(2 * bits_.count(kCouplingStepsBits), channel_bits);
      bits_.read(kReservedBits);
      if (submaps > 1) bits_.skip(static_cast<uint64_t>(channels_), kSubmapsBits);
      bits_.skip(3 * submaps, kBookBits);  // unused, floor, residue
    }
    return "";
  }

  std::string read_modes(SetupHeader::Modes& modes) {
    const uint64_t count = bits_.count(kCountBits);
    for (uint64_t number = 0; number < count && !bits_.cut(); ++number) {
      modes.long_blocks.push_back(bits_.flag());
      bits_.read(kWindowTypeBits);
      bits_.read(kTransformTypeBits);
      bits_.read(kModeMappingBits);
    }
    return "";
  }

  Bits bits_;
  const int channels_;
  std::vector<Codebook> books_;
  Cost cost_;
};

}  // namespace

namespace SetupHeader {

int Modes::bits() const { return long_blocks.empty() ? 0 : ilog(long_blocks.size() - 1); }

std::string TrackRefusal(const Cost& cost, int streams) {
  const std::string of = "the ";
  const std::string streams_have = " of " + std::to_string(streams) + " streams have ";
  return over_limits(cost, of + "codebooks" + streams_have, of + "residues" + streams_have,
                     kTrackLimits);
}

// Only a setup packet has codebooks to weigh; the decoder refuses any other in its place.
std::string Refusal(const unsigned char* setup, long size, int channels, Cost& cost, Modes& modes) {
  if (size < kSetupPacketBytes || std::memcmp(setup, kSetupPacket, kSetupPacketBytes) != 0) {
    return "";
  }
  SetupReader reader(setup + kSetupPacketBytes, size - kSetupPacketBytes, channels);
  return reader.read(cost, modes);
}

}  // namespace SetupHeader
