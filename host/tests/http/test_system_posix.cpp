/*
 * Linux versions of the test system hooks. Peak memory is the VmHWM line of /proc/self/status, in
 * kB and hence multiplied by 1024, and writing 5 to clear_refs resets it. FileSizeLimit lowers
 * only the soft RLIMIT_FSIZE and ignores SIGXFSZ, so writes past it fail instead of killing the
 * process. The destructor restores the saved soft limit.
 */
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "test_client.h"

namespace quaivex::testing {

bool measures_peak_memory() {
  return true;
}

std::size_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

void reset_peak_resident_bytes() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  saved_soft_limit_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = saved_soft_limit_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool FileSizeLimit::available() {
  return true;
}

}  // namespace quaivex::testing
