#include "test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <array>
#include <csignal>
#include <fstream>

namespace quaivex::testing {

RawClient::RawClient(std::uint16_t port, const char* source_address)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  timeval timeout{10, 0};
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  ::inet_pton(AF_INET, source_address, &source.sin_addr);
  if (::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
    fd_.reset();
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) fd_.reset();
}

void RawClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void RawClient::finish_sending() {
  ::shutdown(fd_.get(), SHUT_WR);
}

std::string RawClient::read_all() {
  std::string received;
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t got = ::recv(fd_.get(), chunk.data(), chunk.size(), 0);
    if (got <= 0) return received;
    received.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

std::optional<Answer> parse_answer(const std::string& raw) {
  const auto head_end = raw.find("\r\n\r\n");
  if (!raw.starts_with("HTTP/1.1 ") || head_end == std::string::npos) return std::nullopt;
  Answer answer;
  answer.status = std::stoi(raw.substr(9, 3));
  std::size_t line_start = raw.find("\r\n") + 2;
  while (line_start < head_end) {
    const std::size_t line_end = raw.find("\r\n", line_start);
    const std::string line = raw.substr(line_start, line_end - line_start);
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) answer.headers[line.substr(0, colon)] = line.substr(colon + 2);
    line_start = line_end + 2;
  }
  answer.body = raw.substr(head_end + 4);
  return answer;
}

std::optional<Answer> round_trip(std::uint16_t port, std::string_view request) {
  RawClient client(port);
  if (!client.connected()) return std::nullopt;
  client.send(request);
  client.finish_sending();
  return parse_answer(client.read_all());
}

namespace {

std::string authorization(std::string_view token) {
  return token.empty() ? std::string() : "Authorization: Bearer " + std::string(token) + "\r\n";
}

}  // namespace

std::optional<Answer> http_get(std::uint16_t port, std::string_view target, std::string_view token) {
  return round_trip(
      port, "GET " + std::string(target) + " HTTP/1.1\r\nHost: test\r\n" + authorization(token) + "\r\n");
}

std::optional<Answer> http_post(std::uint16_t port, std::string_view target, std::string_view body,
                                std::string_view token) {
  return round_trip(port, "POST " + std::string(target) +
                              " HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n" +
                              authorization(token) + "Content-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + std::string(body));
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

}  // namespace quaivex::testing
