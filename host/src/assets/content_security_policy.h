#pragma once

#include <string_view>

namespace quaivex {

// Policy sent as a response header with every HTML document the host serves to its own window.
// connect-src names the loopback origins through which the page reaches the host's command channel.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "connect-src 'self' https://korvel.com https://www.korvel.com ipc: http://ipc.localhost "
    "https://ipc.localhost http://127.0.0.1:* http://localhost:*";

}  // namespace quaivex
