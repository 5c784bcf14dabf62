#include "engine/content/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/content/read_meter.h"

namespace {

// A file is read into memory this much at a time.
const size_t kReadPieceBytes = 64 * 1024;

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

std::string OverBudget(long long size) {
  return std::to_string(size) + " bytes, more than the " +
         std::to_string(ContentBudget::kFileBytes) + " bytes a content file may have";
}

// A stream over bytes in memory, owned by it or by somebody else. SDL's own memory stream
// neither frees the bytes it stands over nor takes an empty file.
struct MemoryStream {
  std::string owned;
  const char* data;
  Sint64 size;
  Sint64 at;
  std::shared_ptr<ReadMeter> meter;
};

MemoryStream& Of(SDL_RWops* stream) {
  return *static_cast<MemoryStream*>(stream->hidden.unknown.data1);
}

Sint64 MemorySize(SDL_RWops* stream) { return Of(stream).size; }

// Kept between the start and the end, as SDL's own memory stream does.
Sint64 MemorySeek(SDL_RWops* stream, Sint64 offset, int whence) {
  MemoryStream& memory = Of(stream);
  if (memory.meter && memory.meter->stopped()) return -1;
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) base = memory.at;
  if (whence == RW_SEEK_END) base = memory.size;
  memory.at = std::clamp(base + offset, Sint64{0}, memory.size);
  return memory.at;
}

size_t MemoryRead(SDL_RWops* stream, void* into, size_t size, size_t count) {
  MemoryStream& memory = Of(stream);
  if (size == 0) return 0;
  const size_t whole = std::min(count, static_cast<size_t>(memory.size - memory.at) / size);
  // The decoder tells a failed read from the end of the file by errno.
  if (memory.meter && !memory.meter->take(whole * size)) {
    errno = EIO;
    return 0;
  }
  std::memcpy(into, memory.data + memory.at, whole * size);
  memory.at += static_cast<Sint64>(whole * size);
  return whole;
}

size_t MemoryWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("A content file is not written");
  return 0;
}

int MemoryClose(SDL_RWops* stream) {
  delete &Of(stream);
  SDL_FreeRW(stream);
  return 0;
}

SDL_RWops* NewMemoryStream(MemoryStream* memory) {
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) {
    delete memory;
    return nullptr;
  }
  stream->size = MemorySize;
  stream->seek = MemorySeek;
  stream->read = MemoryRead;
  stream->write = MemoryWrite;
  stream->close = MemoryClose;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = memory;
  return stream;
}

}  // namespace

// The descriptor of the regular file at path and its size, or -1 with the reason.
int ContentFile::open_regular_file(const std::string& path, long long& size) {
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
  if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) {
    size = opened.st_size;
    return descriptor;
  }
  close(descriptor);
  reason_ = "not a regular file";
  names_no_file_ = true;
  return -1;
}

ContentFile::ContentFile(const std::string& path) {
  long long size = 0;
  const int descriptor = open_regular_file(path, size);
  if (descriptor < 0) return;
  if (size > ContentBudget::kFileBytes) {
    reason_ = OverBudget(size);
    too_large_ = true;
  } else {
    read_within_budget(descriptor, size);
  }
  close(descriptor);
}

// Read to its end, which may have moved since its size was looked at. A piece at a time, into
// memory reserved for the file and written once: zeros written first made reading a 3.5 MB track
// into fresh memory a third slower (13.3 ms against 10.0).
void ContentFile::read_within_budget(int descriptor, long long size) {
  const size_t most = static_cast<size_t>(ContentBudget::kFileBytes);
  bytes_.reserve(static_cast<size_t>(size));
  char piece[kReadPieceBytes];
  for (;;) {
    // A byte over the budget tells a file that grew past it.
    const size_t room = most + 1 - bytes_.size();
    const ssize_t got = read(descriptor, piece, std::min(sizeof piece, room));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason_ = std::strerror(errno);
      bytes_.clear();
      return;
    }
    if (got == 0) return;
    bytes_.append(piece, static_cast<size_t>(got));
    if (bytes_.size() > most) {
      reason_ = OverBudget(static_cast<long long>(bytes_.size()));
      too_large_ = true;
      bytes_.clear();
      return;
    }
  }
}

SDL_RWops* ContentFile::view() const {
  return NewMemoryStream(
      new MemoryStream{"", bytes_.data(), static_cast<Sint64>(bytes_.size()), 0, nullptr});
}

SDL_RWops* ContentFile::release_stream() { return release_stream(0, bytes_.size(), nullptr); }

SDL_RWops* ContentFile::release_stream(size_t begin, size_t end, std::shared_ptr<ReadMeter> meter) {
  end = std::min(end, bytes_.size());
  begin = std::min(begin, end);
  auto* memory = new MemoryStream{std::move(bytes_), nullptr, static_cast<Sint64>(end - begin), 0,
                                  std::move(meter)};
  memory->data = memory->owned.data() + begin;
  bytes_.clear();
  return NewMemoryStream(memory);
}
