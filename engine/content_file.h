// A content file opened for the media libraries only when it is a regular file: a folder, a
// named pipe or a device under a content name could block the game or feed it without end.
#pragma once

#include <SDL2/SDL.h>

#include <string>

class ContentFile {
 public:
  // Never blocks, whatever the path names.
  explicit ContentFile(const std::string& path);
  ~ContentFile();
  ContentFile(const ContentFile&) = delete;
  ContentFile& operator=(const ContentFile&) = delete;

  // The open file, still owned here; null when it could not be opened.
  SDL_RWops* stream() const { return stream_; }
  // Hands the open file over to a loader that closes it.
  SDL_RWops* release();
  // Why the file could not be opened, such as "No such file or directory"; empty when it was.
  const std::string& reason() const { return reason_; }
  // Whether the path names something other than a file: a folder, a pipe, a device, a link to
  // nothing.
  bool names_no_file() const { return names_no_file_; }

 private:
  int open_regular_file(const std::string& path);

  SDL_RWops* stream_ = nullptr;
  std::string reason_;
  bool names_no_file_ = false;
};
