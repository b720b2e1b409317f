#include <windows.h>

#include "platform/atomic_file.h"
#include "platform/windows_text.h"

namespace quaivex {
namespace {

std::error_code last_error() {
  return {static_cast<int>(::GetLastError()), windows::error_category()};
}

// Closes the handle and removes the temporary file unless it was moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {
    // Per-user folders (LOCALAPPDATA, the profile's Documents) are private already; the file takes
    // their rights, which is what "private" means there.
    handle_ = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    if (!moved_) ::DeleteFileW(path_.c_str());
  }

  bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }

  std::error_code write(std::string_view content) {
    while (!content.empty()) {
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(handle_, content.data(), chunk, &written, nullptr)) return last_error();
      if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
      content.remove_prefix(written);
    }
    if (!::FlushFileBuffers(handle_)) return last_error();
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) return last_error();
    return {};
  }

  // WRITE_THROUGH: the call returns once the replacement itself is on the disk, as a flushed rename does.
  std::error_code move_to(const std::filesystem::path& target) {
    if (!::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return last_error();
    }
    moved_ = true;
    return {};
  }

 private:
  std::filesystem::path path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool moved_ = false;
};

}  // namespace

std::error_code write_file_atomically(const std::filesystem::path& path, std::string_view content,
                                      FileAccess) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path temporary_path = path;
  temporary_path += L".tmp";
  TemporaryFile temporary(temporary_path);
  if (!temporary.opened()) return last_error();
  if (auto written = temporary.write(content)) return written;
  return temporary.move_to(path);
}

}  // namespace quaivex
