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
const uint64_t kResidue0 = 0;
const uint64_t kLastResidueType = 2;
const int kFloor0OrderBits = 8, kFloor0RateBits = 16, kFloor0BarkBits = 16;
const int kFloor0AmplitudeBits = 6, kFloor0OffsetBits = 8, kFloor0BookCountBits = 4;
const int kPartitionsBits = 5, kPartitionClassBits = 4, kClassDimensionsBits = 3;
const int kSubclassBits = 2, kMultiplierBits = 2, kRangeBitsBits = 4;
const int kResidueBoundBits = 24, kClassificationsBits = 6, kCascadeLowBits = 3;
const int kCascadeHighBits = 5, kCascadeStages = 8;
const uint64_t kFloor1Ends = 2;  // the posts at 0 and at the end, which are not written
const uint64_t kMostFloor1Posts = 63;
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
  bool has_values;     // a lookup, which floor 0 and the residues' stages decode vectors from
  bool has_codewords;  // entries in use, which the decoder sets the codebook up for
  bool lattice = false;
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

// The greatest number whose power of dimensions is no more than entries; the decoder reads none
// for no dimensions.
uint64_t lookup1_values(uint64_t entries, uint64_t dimensions) {
  uint64_t values = 0;
  if (dimensions == 0) return 0;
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

std::string not_in_vorbis(const char* what, uint64_t type) {
  return std::string("has ") + what + " " + std::to_string(type) + ", which Vorbis does not have";
}

std::string not_in_stream(const char* what, uint64_t number) {
  return numbered(what, number) + ", which the stream does not have";
}

// The Huffman tree a codebook's codeword lengths make, as the decoder builds it when it starts to
// decode (not when it opens the stream): each codeword takes its share of a tree of 32-bit
// codewords, which must come to the whole tree; but a single codeword of one bit is taken, and a
// codebook of no used entries has no tree. The same verdicts as libvorbis 1.3.7's own tree
// builder on 2,000,000 random length lists and 200,000 full, underfull and overfull trees.
class CodewordTree {
 public:
  void add(uint64_t length, uint64_t count = 1) {
    if (count == 0) return;
    filled_ += count << (kLongestCodeword - length);
    used_ += count;
    last_length_ = length;
  }

  bool empty() const { return used_ == 0; }

  std::string refusal() const {
    const uint64_t whole = uint64_t{1} << kLongestCodeword;
    if (used_ == 0 || filled_ == whole || (used_ == 1 && last_length_ == 1)) return "";
    return std::string("has codeword lengths that ") +
           (filled_ > whole ? "overfill its tree" : "do not fill its tree");
  }

 private:
  uint64_t filled_ = 0;
  uint64_t used_ = 0;
  uint64_t last_length_ = 0;
};

// Runs of entries of one length each, one bit longer than the run before.
std::string read_ordered_lengths(Bits& bits, uint64_t entries, CodewordTree& tree) {
  uint64_t length = bits.read(kLengthBits) + 1;
  for (uint64_t entry = 0; entry < entries && !bits.cut(); ++length) {
    const uint64_t run = bits.read(ilog(entries - entry));
    if (run > entries - entry) {
      return "has lengths for more than its " + std::to_string(entries) + " entries";
    }
    if (length > kLongestCodeword) return "has codewords longer than 32 bits";
    tree.add(length, run);
    entry += run;
  }
  return "";
}

// A length for every entry, or for those flagged as used in a sparse codebook.
void read_unordered_lengths(Bits& bits, uint64_t entries, CodewordTree& tree) {
  const bool sparse = bits.flag();
  for (uint64_t entry = 0; entry < entries && !bits.cut(); ++entry) {
    if (!sparse || bits.flag()) tree.add(bits.read(kLengthBits) + 1);
  }
}

std::string read_lookup(Bits& bits, Codebook& book) {
  const uint64_t type = bits.read(kLookupTypeBits);
  book.has_values = type != kLookupNone;
  if (type == kLookupNone || bits.cut()) return "";
  if (type != kLookupLattice && type != kLookupEvery) {
    return "has lookup type " + std::to_string(type) + ", which Vorbis does not have";
  }
  book.lattice = type == kLookupLattice;
  bits.read(kLookupFloatBits);  // the least value
  bits.read(kLookupFloatBits);  // the step between values
  const int value_bits = static_cast<int>(bits.read(kValueBitsBits)) + 1;
  bits.flag();  // whether each value adds to the one before
  const uint64_t values = type == kLookupLattice ? lookup1_values(book.entries, book.dimensions)
                                                 : book.entries * book.dimensions;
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
  if (book.entries > ContentBudget::kCodebookEntries) {
    return "has " +
           more_than(book.entries, "entries", ContentBudget::kCodebookEntries, "a codebook");
  }
  const uint64_t values = book.entries * book.dimensions;
  if (values > ContentBudget::kCodebookValues) {
    return "has " +
           more_than(values, "entries x dimensions", ContentBudget::kCodebookValues, "a codebook");
  }
  CodewordTree tree;
  std::string refusal;
  if (bits.flag()) {
    refusal = read_ordered_lengths(bits, book.entries, tree);
  } else {
    read_unordered_lengths(bits, book.entries, tree);
  }
  if (bits.cut()) return "is cut short";
  if (refusal.empty()) refusal = tree.refusal();
  book.has_codewords = !tree.empty();
  if (refusal.empty()) refusal = read_lookup(bits, book);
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

// Reads the whole header as libvorbis unpacks it, keeping what the rest of it refers to, and
// refuses each field that libvorbis would.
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
    if (refusal.empty()) refusal = read_framing();
    if (refusal.empty()) refusal = hang_refusal();
    if (refusal.empty()) refusal = divides_by_none_;
    if (!refusal.empty()) return refusal;
    cost.entries += cost_.entries;
    cost.values += cost_.values;
    cost.map_entries += cost_.map_entries;
    cost.map_values += cost_.map_values;
    return "";
  }

 private:
  // As it sets a codebook up, once the whole header is taken, the decoder looks for a lattice's
  // side as the greatest number whose power of the dimensions is within the entries, which for
  // no dimensions it never finds.
  std::string hang_refusal() const {
    for (size_t number = 0; number < books_.size(); ++number) {
      const Codebook& book = books_[number];
      if (!book.lattice || book.dimensions > 0 || !book.has_codewords) continue;
      return numbered("codebook", number) +
             " has a lattice of values over no dimensions, on which the decoder would hang as it "
             "sets the stream up";
    }
    return "";
  }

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
    for (uint64_t number = 0; number < count && !bits_.cut(); ++number) {
      const uint64_t type = bits_.read(kTypeBits);
      if (type != 0 && !bits_.cut()) {
        return numbered("time transform", number) + " " + not_in_vorbis("type", type);
      }
    }
    return "";
  }

  std::string read_floors() {
    floors_ = bits_.count(kCountBits);
    for (uint64_t number = 0; number < floors_ && !bits_.cut(); ++number) {
      const uint64_t type = bits_.read(kTypeBits);
      std::string refusal;
      if (type == kFloor0) {
        refusal = read_floor0();
      } else if (type == kFloor1) {
        refusal = read_floor1();
      } else if (!bits_.cut()) {
        refusal = not_in_vorbis("type", type);
      }
      if (!refusal.empty()) return numbered("floor", number) + " " + refusal;
    }
    return "";
  }

  std::string read_floor0() {
    const uint64_t order = bits_.read(kFloor0OrderBits);
    const uint64_t rate = bits_.read(kFloor0RateBits);
    const uint64_t bark_map = bits_.read(kFloor0BarkBits);
    bits_.read(kFloor0AmplitudeBits);
    bits_.read(kFloor0OffsetBits);
    const uint64_t books = bits_.count(kFloor0BookCountBits);
    if (bits_.cut()) return "";
    if (order == 0) return "has order 0";
    if (rate == 0) return "has rate 0";
    if (bark_map == 0) return "has a bark map of size 0";
    for (uint64_t i = 0; i < books; ++i) {
      const uint64_t book = bits_.read(kBookBits);
      if (bits_.cut()) return "";
      std::string refusal = value_book_refusal(book);
      if (refusal.empty()) refusal = dimensions_refusal("uses", book);
      if (!refusal.empty()) return refusal;
    }
    return "";
  }

  // Posts are x positions, from 0 to the end at 1 << range bits; the partitions give their count.
  std::string read_floor1() {
    const uint64_t partitions = bits_.read(kPartitionsBits);
    std::vector<uint64_t> classes;
    uint64_t class_count = 0;
    for (uint64_t i = 0; i < partitions && !bits_.cut(); ++i) {
      classes.push_back(bits_.read(kPartitionClassBits));
      class_count = std::max(class_count, classes.back() + 1);
    }
    std::vector<uint64_t> dimensions;
    for (uint64_t number = 0; number < class_count && !bits_.cut(); ++number) {
      dimensions.push_back(bits_.count(kClassDimensionsBits));
      const std::string refusal = read_floor1_class_books(number);
      if (!refusal.empty()) return refusal;
    }
    bits_.read(kMultiplierBits);
    const int range_bits = static_cast<int>(bits_.read(kRangeBitsBits));
    std::vector<uint64_t> posts = {0, uint64_t{1} << range_bits};
    for (uint64_t i = 0; i < classes.size() && !bits_.cut(); ++i) {
      const uint64_t inner = posts.size() - kFloor1Ends + dimensions[classes[i]];
      if (inner > kMostFloor1Posts) {
        return "has more than " + std::to_string(kMostFloor1Posts) + " posts between its ends";
      }
      for (uint64_t post = 0; post < dimensions[classes[i]]; ++post) {
        posts.push_back(bits_.read(range_bits));
      }
    }
    if (bits_.cut()) return "";
    return repeated_post_refusal(posts);
  }

  // A class with subclasses picks one by its class codebook; a subclass's codebook is written one
  // more than its number, 0 for none.
  std::string read_floor1_class_books(uint64_t number) {
    const uint64_t subclass_bits = bits_.read(kSubclassBits);
    const std::string of_class = " of class " + std::to_string(number);
    if (subclass_bits > 0) {
      const uint64_t class_book = bits_.read(kBookBits);
      if (!bits_.cut() && class_book >= books_.size()) {
        return "picks the subclass" + of_class + " by " + not_in_stream("codebook", class_book);
      }
    }
    for (uint64_t i = 0; i < (uint64_t{1} << subclass_bits) && !bits_.cut(); ++i) {
      const uint64_t book = bits_.read(kBookBits);
      if (!bits_.cut() && book > books_.size()) {
        return "codes a subclass" + of_class + " by " + not_in_stream("codebook", book - 1);
      }
    }
    return "";
  }

  // The decoder takes no segment of no length between two posts.
  static std::string repeated_post_refusal(std::vector<uint64_t> posts) {
    std::sort(posts.begin(), posts.end());
    const auto repeated = std::adjacent_find(posts.begin(), posts.end());
    if (repeated == posts.end()) return "";
    return "repeats post " + std::to_string(*repeated);
  }

  std::string read_residues() {
    residues_ = bits_.count(kCountBits);
    for (uint64_t number = 0; number < residues_ && !bits_.cut(); ++number) {
      const uint64_t type = bits_.read(kTypeBits);
      if (type > kLastResidueType && !bits_.cut()) {
        return numbered("residue", number) + " " + not_in_vorbis("type", type);
      }
      std::string refusal = read_residue(number, type);
      if (refusal.empty()) refusal = over_stream_budget(cost_, books_.size(), number + 1);
      if (!refusal.empty()) return refusal;
    }
    return "";
  }

  // The decode map is weighed from the class codebook, which the decoder refuses when the
  // classifications over its dimensions outnumber its entries.
  std::string read_residue(uint64_t number, uint64_t type) {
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
    std::vector<uint64_t> stage_books;
    for (uint64_t i = 0; i < stages && !bits_.cut(); ++i)
      stage_books.push_back(bits_.read(kBookBits));
    if (bits_.cut()) return "";
    const std::string residue = numbered("residue", number);
    if (class_book >= books_.size()) {
      return residue + " is classified by " + not_in_stream("codebook", class_book);
    }
    for (const uint64_t book : stage_books) {
      const std::string refusal = value_book_refusal(book);
      if (!refusal.empty()) return residue + " " + refusal;
      if (type == kResidue0 && divides_by_none_.empty()) {
        divides_by_none_ = stage_dimensions_refusal(number, book);
      }
    }
    const std::string classes = dimensions_refusal("is classified by", class_book);
    if (!classes.empty()) return residue + " " + classes;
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

  // Floor 0 and a residue's classes read vectors of a codebook's dimensions, and the decoder
  // takes no codebook of none there.
  std::string dimensions_refusal(const char* verb, uint64_t book) const {
    if (books_[book].dimensions > 0) return "";
    return std::string(verb) + " " + numbered("codebook", book) + ", which has no dimensions";
  }

  // The decoder takes a stage's codebook of no dimensions, but a residue of type 0 divides its
  // partitions by them as it decodes one.
  std::string stage_dimensions_refusal(uint64_t residue, uint64_t book) const {
    if (books_[book].dimensions > 0 || !books_[book].has_codewords) return "";
    return numbered("residue", residue) + " of type 0 decodes by " + numbered("codebook", book) +
           ", which has no dimensions, and the decoder would divide by them";
  }

  // Floor 0 and the residues' stages decode vectors from a codebook's values.
  std::string value_book_refusal(uint64_t book) const {
    if (book >= books_.size()) return "uses " + not_in_stream("codebook", book);
    if (!books_[book].has_values)
      return "uses " + numbered("codebook", book) + ", which has no values";
    return "";
  }

  std::string read_mappings() {
    mappings_ = bits_.count(kCountBits);
    for (uint64_t number = 0; number < mappings_ && !bits_.cut(); ++number) {
      const uint64_t type = bits_.read(kTypeBits);
      std::string refusal;
      if (type != 0 && !bits_.cut()) {
        refusal = not_in_vorbis("type", type);
      } else {
        refusal = read_mapping();
      }
      if (!refusal.empty()) return numbered("mapping", number) + " " + refusal;
    }
    return "";
  }

  // Each submap names its floor and residue; with more than one, each channel names its submap.
  std::string read_mapping() {
    const uint64_t submaps = bits_.flag() ? bits_.count(kSubmapsBits) : 1;
    if (bits_.flag()) {
      const uint64_t steps = bits_.count(kCouplingStepsBits);
      for (uint64_t i = 0; i < steps && !bits_.cut(); ++i) {
        const std::string refusal = read_coupling_step();
        if (!refusal.empty()) return refusal;
      }
    }
    const uint64_t reserved = bits_.read(kReservedBits);
    if (bits_.cut()) return "";
    if (reserved != 0) return "has its reserved bits set";
    for (int channel = 0; submaps > 1 && channel < channels_ && !bits_.cut(); ++channel) {
      const uint64_t submap = bits_.read(kSubmapsBits);
      if (!bits_.cut() && submap >= submaps) {
        return "puts channel " + std::to_string(channel) + " in submap " + std::to_string(submap) +
               " of its " + std::to_string(submaps);
      }
    }
    for (uint64_t i = 0; i < submaps && !bits_.cut(); ++i) {
      bits_.read(kBookBits);  // a time submap, which Vorbis does not use
      const uint64_t floor = bits_.read(kBookBits);
      if (!bits_.cut() && floor >= floors_) return "uses " + not_in_stream("floor", floor);
      const uint64_t residue = bits_.read(kBookBits);
      if (!bits_.cut() && residue >= residues_) return "uses " + not_in_stream("residue", residue);
    }
    return "";
  }

  // A step couples a magnitude channel with an angle channel.
  std::string read_coupling_step() {
    const int channel_bits = channels_ > 1 ? ilog(static_cast<uint64_t>(channels_ - 1)) : 0;
    const uint64_t magnitude = bits_.read(channel_bits);
    const uint64_t angle = bits_.read(channel_bits);
    if (bits_.cut()) return "";
    if (magnitude == angle) return "couples channel " + std::to_string(magnitude) + " with itself";
    const uint64_t past = std::max(magnitude, angle);
    if (past >= static_cast<uint64_t>(channels_)) {
      return "couples channel " + std::to_string(past) + ", where the stream has channels 0 to " +
             std::to_string(channels_ - 1);
    }
    return "";
  }

  std::string read_modes(SetupHeader::Modes& modes) {
    const uint64_t count = bits_.count(kCountBits);
    for (uint64_t number = 0; number < count && !bits_.cut(); ++number) {
      modes.long_blocks.push_back(bits_.flag());
      const uint64_t window_type = bits_.read(kWindowTypeBits);
      const uint64_t transform_type = bits_.read(kTransformTypeBits);
      const uint64_t mapping = bits_.read(kModeMappingBits);
      if (bits_.cut()) return "";
      const std::string mode = numbered("mode", number) + " ";
      if (window_type != 0) return mode + not_in_vorbis("window type", window_type);
      if (transform_type != 0) return mode + not_in_vorbis("transform type", transform_type);
      if (mapping >= mappings_) return mode + "uses " + not_in_stream("mapping", mapping);
    }
    return "";
  }

  std::string read_framing() {
    const bool set = bits_.flag();
    if (bits_.cut()) return "the setup header is cut short";
    return set ? "" : "the setup header's framing bit is not set";
  }

  Bits bits_;
  const int channels_;
  std::vector<Codebook> books_;
  uint64_t floors_ = 0;
  uint64_t residues_ = 0;
  uint64_t mappings_ = 0;
  Cost cost_;
  std::string divides_by_none_;  // what the decoder takes, but fails on as it decodes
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

// The decoder refuses the whole track when a Vorbis stream's third packet is any other.
std::string Refusal(const unsigned char* setup, long size, int channels, Cost& cost, Modes& modes) {
  if (size < kSetupPacketBytes || std::memcmp(setup, kSetupPacket, kSetupPacketBytes) != 0) {
    return "the third packet is not a setup header";
  }
  SetupReader reader(setup + kSetupPacketBytes, size - kSetupPacketBytes, channels);
  return reader.read(cost, modes);
}

}  // namespace SetupHeader
