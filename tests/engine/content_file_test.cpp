/*
 * Tests ContentFile, which reads a file whole into memory and refuses anything but a regular file,
 * or a link to one, within ContentBudget::kFileBytes. Each refusal leaves loaded() false and gives
 * a reason() text and flags. The later tests cover the SDL_RWops streams it hands out. view()
 * gives a stream over the loaded bytes. release_stream() hands the bytes over, optionally cut to a
 * byte range, and leaves bytes() empty.
 */
#include "engine/content/content_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/helpers.h"

namespace {

// One case of the parameterised suite: how to build the thing at the path, the exact reason
// expected, and the expected names_no_file.
struct NotAFile {
  const char* label;
  void (*make)(const std::string& path);  // null: nothing at the path
  const char* reason;
  bool names_no_file;  // false: something that could be a file, only not there
};

class ContentFileRefuses : public ::testing::TestWithParam<NotAFile> {
 protected:
  // gtest builds a new fixture for each parameter, so each case starts with nothing at thing.png.
  test::TempContentDir content;
};

// None of these is opened, so none can block or feed the game without end.
TEST_P(ContentFileRefuses, AnythingButARegularFileAndSaysWhatItIs) {
  const std::string path = content.content_path("thing.png");
  // The Missing case has no maker, so the path stays absent.
  if (GetParam().make) GetParam().make(path);
  const ContentFile file(path);
  EXPECT_FALSE(file.loaded());
  EXPECT_EQ(file.reason(), GetParam().reason);
  EXPECT_EQ(file.names_no_file(), GetParam().names_no_file);
}

// The Device case reaches /dev/zero through a symlink, so the kind is judged on the link's target.
// A file read there would never end. The last lambda names each instance after its label.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentFileRefuses,
    ::testing::Values(
        NotAFile{"Missing", nullptr, "No such file or directory", false},
        NotAFile{"Folder", [](const std::string& path) { mkdir(path.c_str(), 0700); },
                 "a folder, not a file", true},
        NotAFile{"NamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
                 "a named pipe, not a file", true},
        NotAFile{"Device", [](const std::string& path) { symlink("/dev/zero", path.c_str()); },
                 "a device, not a file", true},
        NotAFile{"DanglingLink", [](const std::string& path) { symlink("gone.png", path.c_str()); },
                 "a link to a file that is not there", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ContentFile, ARegularFileIsReadWholeAlsoThroughALink) {
  test::TempContentDir content;
  content.write_file("real.png", "the bytes");
  // A relative link target resolves against the link's own folder, so linked.png points at
  // real.png.
  symlink("real.png", content.content_path("linked.png").c_str());
  for (const char* name : {"real.png", "linked.png"}) {
    const ContentFile file(content.content_path(name));
    ASSERT_TRUE(file.loaded()) << name << ": " << file.reason();
    EXPECT_EQ(file.reason(), "");
    EXPECT_EQ(file.bytes(), "the bytes");
  }
}

TEST(ContentFile, AFileOverTheBudgetIsRefusedWithItsSizeAndTheLimit) {
  test::TempContentDir content;
  // Sparse: they take no room on disk but would all be read.
  test::WriteSparse(content.content_path("largest.wav"), "", ContentBudget::kFileBytes);
  test::WriteSparse(content.content_path("larger.wav"), "", ContentBudget::kFileBytes + 1);
  // 2LL << 30 is 2147483648, the number in huge's reason.
  test::WriteSparse(content.content_path("huge.wav"), "", 2LL << 30);

  const ContentFile largest(content.content_path("largest.wav"));
  EXPECT_TRUE(largest.loaded()) << largest.reason();
  EXPECT_EQ(largest.bytes().size(), static_cast<size_t>(ContentBudget::kFileBytes));

  const ContentFile larger(content.content_path("larger.wav"));
  EXPECT_FALSE(larger.loaded());
  EXPECT_TRUE(larger.too_large());
  EXPECT_EQ(larger.reason(), "4194305 bytes, more than the 4194304 bytes a content file may have");
  const ContentFile huge(content.content_path("huge.wav"));
  EXPECT_EQ(huge.reason(), "2147483648 bytes, more than the 4194304 bytes a content file may have");
  // A refused file keeps no bytes.
  EXPECT_TRUE(huge.bytes().empty());
}

// Files of the kernel's say they hold nothing, and are read to their end all the same, as far as
// the budget.
TEST(ContentFile, AFileLargerThanItsSizeSaidIsReadToItsEndWithinTheBudget) {
  const ContentFile status("/proc/self/status");
  ASSERT_TRUE(status.loaded()) << status.reason();
  // rfind with position 0 only matches at the start, so this checks the text begins with "Name:".
  EXPECT_EQ(status.bytes().rfind("Name:", 0), 0u) << status.bytes();
  const ContentFile symbols("/proc/kallsyms");
  // A loaded kallsyms means it read as empty or small, so the too-large check cannot be made.
  if (symbols.loaded()) GTEST_SKIP() << "/proc/kallsyms is hidden or within the budget";
  EXPECT_TRUE(symbols.too_large());
  // The count is the budget plus one, not the file's real length: reading is expected to stop one
  // byte past the limit.
  EXPECT_EQ(symbols.reason(), "4194305 bytes, more than the 4194304 bytes a content file may have");
}

// Reads from the current position to the end in items of one byte, four at a time, so longer reads
// cross several calls.
std::string ReadAll(SDL_RWops* stream) {
  std::string read;
  char buffer[4];
  for (size_t got; (got = SDL_RWread(stream, buffer, 1, sizeof buffer)) > 0;)
    read.append(buffer, got);
  return read;
}

// Loaders seek about and read whole items; a stream that owns its bytes outlives the file.
TEST(ContentFile, StreamsReadSeekAndCloseAsSdlsOwnDo) {
  test::TempContentDir content;
  content.write_file("track.ogg", "0123456789");
  content.write_file("empty.ogg", "");
  ContentFile file(content.content_path("track.ogg"));

  SDL_RWops* view = file.view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(SDL_RWsize(view), 10);
  // 10 - 3 = 7.
  EXPECT_EQ(SDL_RWseek(view, -3, RW_SEEK_END), 7);
  EXPECT_EQ(ReadAll(view), "789");
  EXPECT_EQ(SDL_RWseek(view, 2, RW_SEEK_SET), 2);
  EXPECT_EQ(SDL_RWseek(view, 3, RW_SEEK_CUR), 5);
  char pairs[6] = {};
  // From 5 only bytes 5..9 remain, room for two 2-byte items; the fifth byte is left unread. The
  // zeroed sixth char ends the string.
  EXPECT_EQ(SDL_RWread(view, pairs, 2, 3), 2u) << "only whole items";
  EXPECT_STREQ(pairs, "5678");
  EXPECT_EQ(SDL_RWseek(view, -20, RW_SEEK_CUR), 0) << "kept at the start";
  EXPECT_EQ(SDL_RWseek(view, 20, RW_SEEK_SET), 10) << "kept at the end";
  // The stream is read-only; a write moves nothing.
  EXPECT_EQ(SDL_RWwrite(view, "x", 1, 1), 0u);
  SDL_RWclose(view);

  SDL_RWops* owned = file.release_stream();
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(file.bytes().empty());
  EXPECT_EQ(ReadAll(owned), "0123456789");
  SDL_RWclose(owned);

  // An empty file still loads and yields a stream, not null.
  const ContentFile empty(content.content_path("empty.ogg"));
  ASSERT_TRUE(empty.loaded());
  SDL_RWops* nothing = empty.view();
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(SDL_RWsize(nothing), 0);
  EXPECT_EQ(ReadAll(nothing), "");
  SDL_RWclose(nothing);
}

// The mixer is given a track's run of pages alone: its stream starts and ends with the run, and
// what is outside it is out of reach.
TEST(ContentFile, AStreamOverARangeReadsAndSeeksWithinIt) {
  test::TempContentDir content;
  content.write_file("track.ogg", "0123456789");
  struct Case {
    size_t begin;
    size_t end;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {2, 6, "2345"}, {0, 10, "0123456789"}, {7, 20, "789"}, {12, 20, ""}, {5, 3, ""}};
  for (const Case& c : cases) {
    // A new file for each case, since release_stream takes the bytes.
    ContentFile file(content.content_path("track.ogg"));
    SDL_RWops* stream = file.release_stream(c.begin, c.end);
    ASSERT_NE(stream, nullptr);
    const std::string at = std::to_string(c.begin) + ".." + std::to_string(c.end);
    // Index of the range's last byte. An empty range uses 0, where seeking -1 from the end is
    // clamped.
    const size_t last = c.bytes.empty() ? 0 : c.bytes.size() - 1;
    EXPECT_EQ(SDL_RWsize(stream), static_cast<Sint64>(c.bytes.size())) << at;
    EXPECT_EQ(ReadAll(stream), c.bytes) << at;
    EXPECT_EQ(SDL_RWseek(stream, -1, RW_SEEK_END), static_cast<Sint64>(last)) << at;
    EXPECT_EQ(ReadAll(stream), c.bytes.substr(last)) << at;
    // Positions count from the range's begin, so clamping to 0 rereads the whole range.
    EXPECT_EQ(SDL_RWseek(stream, -20, RW_SEEK_CUR), 0) << at;
    EXPECT_EQ(ReadAll(stream), c.bytes) << at;
    SDL_RWclose(stream);
  }
}

}  // namespace
