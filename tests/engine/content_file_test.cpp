#include "engine/content_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/helpers.h"

namespace {

struct NotAFile {
  const char* label;
  void (*make)(const std::string& path);  // null: nothing at the path
  const char* reason;
  bool names_no_file;  // false: something that could be a file, only not there
};

class ContentFileRefuses : public ::testing::TestWithParam<NotAFile> {
 protected:
  test::TempContentDir content;
};

// None of these is opened, so none can block or feed the game without end.
TEST_P(ContentFileRefuses, AnythingButARegularFileAndSaysWhatItIs) {
  const std::string path = content.content_path("thing.png");
  if (GetParam().make) GetParam().make(path);
  const ContentFile file(path);
  EXPECT_EQ(file.stream(), nullptr);
  EXPECT_EQ(file.reason(), GetParam().reason);
  EXPECT_EQ(file.names_no_file(), GetParam().names_no_file);
}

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

TEST(ContentFile, ARegularFileIsReadFromItsStartAlsoThroughALink) {
  test::TempContentDir content;
  content.write_file("real.png", "the bytes");
  symlink("real.png", content.content_path("linked.png").c_str());
  for (const char* name : {"real.png", "linked.png"}) {
    const ContentFile file(content.content_path(name));
    ASSERT_NE(file.stream(), nullptr) << name << ": " << file.reason();
    EXPECT_EQ(file.reason(), "");
    char bytes[10] = {};
    EXPECT_EQ(SDL_RWread(file.stream(), bytes, 1, sizeof bytes), 9u);
    EXPECT_STREQ(bytes, "the bytes");
  }
}

}  // namespace
