/*
 * Checks the controller mapping text that ControllerDB carries: its line layout, that SDL accepts
 * it, and that after ControllerDB::AddMappings SDL maps each Linux line's GUID to a mapping under
 * that line's name. Lines splits the text, and LinuxMappings picks out each Linux line's GUID and
 * name for the last test.
 */
#include "engine/controllerdb.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Mapping {
  std::string guid;
  std::string name;
};

// std::getline consumes the text's final newline without yielding an empty last line, so a blank
// line shows up only where the text has two newlines in a row.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  std::istringstream text(ControllerDB::data);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::vector<Mapping> LinuxMappings() {
  std::vector<Mapping> mappings;
  for (const std::string& line : Lines()) {
    if (line.find(",platform:Linux,") == std::string::npos) continue;
    const size_t first = line.find(',');
    // 32 is the length of SDL's GUID string, so only lines whose first field has exactly that
    // length are checked; any other first field is skipped.
    if (first != 32) continue;  // "xinput" stands for a family, not one device
    const size_t second = line.find(',', first + 1);
    // The name is the second comma-separated field; with commas at 32 and 45, it is substr(33,
    // 12).
    mappings.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1)});
  }
  return mappings;
}

class ControllerDBTest : public testing::Test {
 protected:
  // Each test starts the game controller subsystem afresh and shuts SDL down after.
  void SetUp() override { SDL_Init(SDL_INIT_GAMECONTROLLER); }
  void TearDown() override { SDL_Quit(); }
};

// The database is carried as published, with its comment and blank lines: SDL passes over
// every line that names no platform.
TEST(ControllerDBText, IsOneMappingPerLineWithItsPlatformBesideComments) {
  const std::string text = ControllerDB::data;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
  for (const std::string& line : Lines()) {
    if (line.empty() || line.front() == '#') {
      EXPECT_EQ(line.find("platform:"), std::string::npos) << line;
      continue;
    }
    EXPECT_EQ(line.back(), ',') << line;
    EXPECT_NE(line.find(",platform:"), std::string::npos) << line;
  }
}

TEST_F(ControllerDBTest, SdlAcceptsTheMappingsForThisPlatform) {
  const std::string text = ControllerDB::data;
  // The size counts the terminating NUL as well; freerw = 1 makes SDL close the stream itself.
  SDL_RWops* stream = SDL_RWFromConstMem(text.c_str(), static_cast<int>(text.size() + 1));
  EXPECT_GT(SDL_GameControllerAddMappingsFromRW(stream, 1), 0) << SDL_GetError();
}

// Every Linux line ends up as SDL's mapping for its device, under the line's own name.
TEST_F(ControllerDBTest, AddMappingsRegistersEveryLinuxLine) {
  const std::vector<Mapping> mappings = LinuxMappings();
  ASSERT_GT(mappings.size(), 100u);
  ControllerDB::AddMappings();
  for (const Mapping& mapping : mappings) {
    char* found =
        SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(mapping.guid.c_str()));
    ASSERT_NE(found, nullptr) << mapping.guid;
    // SDL's mapping string starts with the GUID and then the name, so the name is searched with a
    // comma on each side.
    EXPECT_NE(std::string(found).find("," + mapping.name + ","), std::string::npos)
        << mapping.guid << " " << found;
    SDL_free(found);
  }
}

}  // namespace
