/*
 * Writes a file atomically on POSIX. The content goes to the path plus ".tmp", is fsynced and
 * closed, and the temporary file is then renamed over the target. TemporaryFile owns the
 * descriptor and that path. Its destructor closes whatever is still open and unlinks the file
 * unless rename_to succeeded, so every early error return cleans up. write must come before
 * rename_to, because write is the step that syncs and closes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.h"

namespace quaivex {
namespace {

// Reads errno as it stands, so it must be called straight after the failing call.
std::error_code last_error() {
  return {errno, std::system_category()};
}

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(std::filesystem::path path, FileAccess access) : path_(std::move(path)) {
    const mode_t mode = access == FileAccess::Private ? 0600 : 0666;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    // A temporary file left behind by a crash keeps its old rights unless they are reset here.
    if (fd_ >= 0 && access == FileAccess::Private) ::fchmod(fd_, 0600);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(path_.c_str());
  }

  bool opened() const { return fd_ >= 0; }

  std::error_code write(std::string_view content) {
    while (!content.empty()) {
      const ssize_t written = ::write(fd_, content.data(), content.size());
      // Interrupted writes are retried. A short write continues with the rest: with 10 bytes and 4
      // written, the next call sends the last 6.
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return last_error();
      if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
      content.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd_) != 0) return last_error();
    const int fd = fd_;
    // Cleared before close, so the destructor never closes this number a second time, even when
    // close fails.
    fd_ = -1;
    if (::close(fd) != 0) return last_error();
    return {};
  }

  std::error_code rename_to(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return last_error();
    renamed_ = true;
    return {};
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool renamed_ = false;
};

}  // namespace

std::error_code write_file_atomically(const std::filesystem::path& path, std::string_view content,
                                      FileAccess access) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  TemporaryFile temporary(path.string() + ".tmp", access);
  if (!temporary.opened()) return last_error();
  if (auto written = temporary.write(content)) return written;
  return temporary.rename_to(path);
}

}  // namespace quaivex
