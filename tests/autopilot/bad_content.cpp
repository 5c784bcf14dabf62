/*
 * Fills a content directory so that each image, sample and music file the game loads exists but
 * cannot be read: wrong content, empty, cut short, or nonsense after a real signature. Genuine
 * files are first written under scratch names by the test helpers, read back as bytes and deleted,
 * so each cut ends inside a real header. ReportedOnce then checks captured diagnostics for exactly
 * one line about a file, and that the line starts with the report for its kind.
 */
#include "tests/autopilot/bad_content.h"

#include <fstream>
#include <sstream>

namespace {

// A real file of the kind, made in a scratch name and read back.
std::string RealPng(const test::TempContentDir& content) {
  const std::string path = content.content_path("scratch.png");
  // Each pixel depends on x * y, so the image data is not uniform.
  test::WritePng(path, 64, 64, [](int x, int y) { return 0x336699FFu + ((x * y) << 8); });
  const std::string bytes = test::ReadFile(path);
  // The scratch file is removed so that it does not remain among the content files.
  std::remove(path.c_str());
  return bytes;
}

std::string RealWav(const test::TempContentDir& content) {
  const std::string path = content.content_path("scratch.wav");
  test::WriteWav(path, 200);
  const std::string bytes = test::ReadFile(path);
  std::remove(path.c_str());
  return bytes;
}

std::string RealOgg(const test::TempContentDir& content) {
  const std::string path = content.content_path("scratch.ogg");
  test::WriteOgg(path, 1000);
  const std::string bytes = test::ReadFile(path);
  std::remove(path.c_str());
  return bytes;
}

// Integer half, so an odd size rounds down and an empty string stays empty.
std::string Half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

}  // namespace

const std::vector<BadContent::File>& BadContent::Files() {
  // Built once, on the first call: nine images, three samples and three music tracks, each of
  // which WriteBroken overwrites.
  static const std::vector<File> files = {
      {"title.png", kImage},  {"Halfling.png", kImage}, {"tiles.png", kImage},
      {"map.png", kImage},    {"char.png", kImage},     {"box.png", kImage},
      {"ending.png", kImage}, {"orb.png", kImage},      {"arrow.png", kImage},
      {"item.wav", kSample},  {"grind.wav", kSample},   {"bump.wav", kSample},
      {"title.ogg", kMusic},  {"ambient.ogg", kMusic},  {"cave.ogg", kMusic},
  };
  return files;
}

void BadContent::WriteBroken(const test::TempContentDir& content) {
  const std::string png = RealPng(content);
  const std::string wav = RealWav(content);
  const std::string ogg = RealOgg(content);
  const std::string text = "This is not what the name says.\n";
  std::string noise;
  // Deterministic, so every run writes the same 4096 bytes.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) >> 3);

  content.write_file("title.png", text);
  content.write_file("Halfling.png", Half(png));
  content.write_file("tiles.png", "");
  content.write_file("map.png", noise);
  content.write_file("char.png", png.substr(0, 8) + noise);  // a PNG signature, then nonsense
  content.write_file("box.png", Half(png));
  content.write_file("ending.png", text);
  content.write_file("orb.png", png.substr(0, 60));
  content.write_file("arrow.png", noise.substr(0, 5));
  content.write_file("item.wav", text);
  content.write_file("grind.wav", wav.substr(0, 30));  // stops inside its header
  content.write_file("bump.wav", "");
  content.write_file("title.ogg", ogg.substr(0, 200));  // stops inside the Vorbis headers
  content.write_file("ambient.ogg", text);
  content.write_file("cave.ogg", "");
}

std::string BadContent::ReportPrefix(const File& file) {
  switch (file.kind) {
    case kImage:
      // Images report without a directory, while samples and music name the content/ path.
      return std::string("Unable to load ") + file.name + ": ";
    case kSample:
      return std::string("Couldn't load sample content/") + file.name + ": ";
    case kMusic:
      return std::string("Couldn't load music content/") + file.name + ": ";
  }
  return "";
}

::testing::AssertionResult BadContent::ReportedOnce(const std::string& diagnostics,
                                                    const File& file) {
  std::istringstream lines(diagnostics);
  std::vector<std::string> mentions;
  for (std::string line; std::getline(lines, line);) {
    // Any line containing the name counts, wherever in the line it appears.
    if (line.find(file.name) != std::string::npos) mentions.push_back(line);
  }
  if (mentions.size() != 1) {
    return ::testing::AssertionFailure()
           << file.name << " is mentioned in " << mentions.size() << " lines:\n"
           << diagnostics;
  }
  // rfind with position 0 matches only at the start, so this tests that the line begins with the
  // prefix.
  if (mentions[0].rfind(ReportPrefix(file), 0) != 0) {
    return ::testing::AssertionFailure() << "not the load report: " << mentions[0];
  }
  return ::testing::AssertionSuccess();
}
