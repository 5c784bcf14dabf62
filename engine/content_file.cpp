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

bool IsDanglingLink(const std::string& path, int stat_error) {
  struct stat link;
  return stat_error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

}  // namespace

// The descriptor of the regular file at path, or -1 with the reason.
int ContentFile::open_regular_file(const std::string& path) {
  // Looked at before opening: opening a device may do something by itself.
  struct stat named;
  if (stat(path.c_str(), &named) != 0) {
    // A link whose target is gone says so rather than that nothing is there.
    const int error = errno;
    names_no_file_ = IsDanglingLink(path, error);
    reason_ = names_no_file_ ? "a link to a file that is not there" : std::strerror(error);
    return -1;
  }
  if (!S_ISREG(named.st_mode)) {
    reason_ = NotARegularFile(named.st_mode);
    names_no_file_ = true;
    return -1;
  }
  // Without blocking, and looked at again once open, in case the name was swapped meanwhile.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reason_ = std::strerror(errno);
    return -1;
  }
  struct stat opened;
  if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) return descriptor;
  close(descriptor);
  reason_ = "not a regular file";
  names_no_file_ = true;
  return -1;
}

ContentFile::ContentFile(const std::string& path) {
  const int descriptor = open_regular_file(path);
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
