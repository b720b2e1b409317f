/*
 * Opens a target with xdg-open, found on PATH, with the host's environment and with stdin, stdout
 * and stderr on /dev/null. It then returns without waiting, while a detached thread reaps the
 * child.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/external_opener.h"

extern char** environ;

namespace quaivex {

std::string open_with_desktop(const std::string& target) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::string program = "xdg-open";
  std::string argument = target;
  // argv wants non-const char pointers, hence the writable copies; the nullptr ends the list.
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp reports failure as its return value, not in errno.
  if (error != 0) return std::strerror(error);

  // Reap the child whenever it ends so that no zombie is left behind; its outcome is not observed.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return {};
}

}  // namespace quaivex
