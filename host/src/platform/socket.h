#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quaivex::net {

// IPv4 address and port in host byte order.
struct Ipv4Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};

inline constexpr std::uint32_t kAnyAddress = 0;
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;

std::optional<std::uint32_t> parse_ipv4(std::string_view dotted);
std::string format_ipv4(std::uint32_t address);

// The code of the calling thread's last failed socket call, and the system's description of a code.
int last_error();
std::string describe_error(int code);

// Owns one socket (a descriptor on Linux, a SOCKET on Windows, where the first socket also starts
// Winsock) and closes it exactly once. Calls that fail return false, nullopt or an invalid socket and
// leave their cause in last_error().
class Socket {
 public:
  // Wide enough for either system's handle; only used to tell sockets apart. Both systems' invalid
  // handle (-1, INVALID_SOCKET) is the all-ones value.
  using Handle = std::uintptr_t;
  static constexpr Handle kInvalid = ~Handle{0};

  static Socket tcp();
  static Socket udp();

  Socket() = default;
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  bool valid() const { return handle_ != kInvalid; }
  Handle handle() const { return handle_; }
  void close() noexcept;

  bool bind(Ipv4Endpoint local);
  bool connect(Ipv4Endpoint remote);
  std::optional<Ipv4Endpoint> local_endpoint() const;

  bool set_non_blocking();
  void set_io_timeouts(std::chrono::milliseconds timeout);
  void set_receive_buffer(int bytes);

  // A connection of a listening socket, made blocking whatever the listener's mode. Invalid when
  // none is pending (would_block() then says so) or on failure.
  Socket accept(Ipv4Endpoint& peer);

  enum class Readiness { Ready, TimedOut, Interrupted };
  // Waits until a connection, data or the end of the stream is ready, at most `timeout`. Interrupted
  // covers a signal or a failure of the wait itself; the caller decides whether to wait again.
  Readiness wait_readable(std::chrono::milliseconds timeout) const;

  // One read of at most `limit` bytes; 0 at end of stream, on error or timeout.
  std::size_t receive(char* into, std::size_t limit);
  // One read after wait_readable() said Ready: the bytes read, 0 at end of stream or on error, nullopt
  // when nothing was there after all. Never waits longer than the receive timeout.
  std::optional<std::size_t> receive_ready(char* into, std::size_t limit);
  // Sends every byte of the parts in order (empty ones allowed), or stops at the first failure. The parts
  // go out together, so a small last part never waits behind the acknowledgement of the others.
  bool send_all(std::span<const std::string_view> parts);
  bool send_all(std::string_view first, std::string_view second = {}) {
    const std::string_view parts[] = {first, second};
    return send_all(parts);
  }
  void shutdown_sending();

 private:
  explicit Socket(Handle handle) : handle_(handle) {}

  Handle handle_ = kInvalid;
};

// True when the last failure only means "nothing ready yet" on a non-blocking socket.
bool would_block(int code);
// True when an accept failed for this one connection only (a signal, a peer that gave up), so the next
// accept may be tried at once.
bool accept_may_retry_at_once(int code);

// Stops both directions of a socket that another thread may be reading, so that its read ends.
void shutdown_both(Socket::Handle handle);
// How long a wait_readable() may last when another thread can cut its socket: Linux's poll wakes on
// shutdown_both(), Windows' WSAPoll may not, so a waiter there must look again within this time.
std::chrono::milliseconds longest_unwoken_wait();

// A TCP socket listening on `local`. Two programs never share the port: Linux may reuse a port whose
// earlier connections linger in TIME_WAIT, and Windows claims the port for exclusive use.
Socket listen_tcp(Ipv4Endpoint local);

}  // namespace quaivex::net
