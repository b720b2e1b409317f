#include "test_client.h"

namespace quaivex::testing {

// Windows keeps a peak working set it never resets and has no per-process file size limit.
bool measures_peak_memory() {
  return false;
}

std::size_t peak_resident_bytes() {
  return 0;
}

void reset_peak_resident_bytes() {}

bool FileSizeLimit::available() {
  return false;
}

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace quaivex::testing
