#include "engine/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string NotARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not a regular file";
}

// Why stat failed; a link whose target is gone says so rather than that nothing is there.
std::string NotFound(const std::string& path, int error) {
  struct stat link;
  if (error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    return "a link to a file that is not there";
  }
  return std::strerror(error);
}

// The descriptor of the regular file at path, or -1 with the reason.
int OpenRegularFile(const std::string& path, std::string& reason) {
  // Looked at before opening: opening a device may do something by itself.
  struct stat named;
  if (stat(path.c_str(), &named) != 0) {
    reason = NotFound(path, errno);
    return -1;
  }
  if (!S_ISREG(named.st_mode)) {
    reason = NotARegularFile(named.st_mode);
    return -1;
  }
  // Without blocking, and looked at again once open, in case the name was swapped meanwhile.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  struct stat opened;
  if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) return descriptor;
  close(descriptor);
  reason = "not a regular file";
  return -1;
}

}  // namespace

ContentFile::ContentFile(const std::string& path) {
  const int descriptor = OpenRegularFile(path, reason_);
  if (descriptor < 0) return;
  FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) {
    reason_ = std::strerror(errno);
    close(descriptor);
    return;
  }
  stream_ = SDL_RWFromFP(file, SDL_TRUE);
  if (stream_ == nullptr) {
    reason_ = SDL_GetError();
    std::fclose(file);
  }
}

ContentFile::~ContentFile() {
  if (stream_ != nullptr) SDL_RWclose(stream_);
}

SDL_RWops* ContentFile::release() {
  SDL_RWops* released = stream_;
  stream_ = nullptr;
  return released;
}
