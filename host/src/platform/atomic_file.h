#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace quaivex {

// Private: readable by this user only (mode 0600 on Linux; on Windows the rights of the per-user folder
// the file lives in).
enum class FileAccess { Shared, Private };

// Writes through a temporary file next to the target, flushed to the disk, then renamed over it (on
// Windows MoveFileExW, replacing and writing through): a crash, a power cut or a full disk leaves the old
// file or the new one, never a part of it or an empty file.
// Missing folders are created. Answers the system's error, or an empty error code.
std::error_code write_file_atomically(const std::filesystem::path& path, std::string_view content,
                                      FileAccess access);

}  // namespace quaivex
