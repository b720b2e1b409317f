#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quaivex::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as read from a connection: a single request per connection, body already complete.
struct Request {
  std::string method;  // compared exactly: "GET", not "get"
  std::string path;    // percent-decoded, without the query
  std::string query;   // raw text after the first "?"
  HeaderList headers;  // names lower-cased; a repeated name keeps its last value
  std::string body;
  std::string peer_address;  // dotted IPv4 of the client

  std::optional<std::string_view> header(std::string_view lower_name) const;
};

struct Response {
  Response() = default;
  Response(int status_code, std::string type, HeaderList extra_headers, std::string text)
      : status(status_code),
        content_type(std::move(type)),
        headers(std::move(extra_headers)),
        body(std::move(text)) {}

  int status = 200;
  std::string content_type;  // "text/plain" when left empty
  HeaderList headers;        // sent after the fixed ones
  std::string body;
  // Sent after `body`, in order. Shared, so that a large answer built once goes to many clients at the
  // same time without a copy per answer.
  std::vector<std::shared_ptr<const std::string>> body_pieces;
  std::string cache_control = "no-store";

  std::size_t body_size() const;
  // `body` followed by the pieces, as one text (for tests and small answers).
  std::string whole_body() const;
};

// Called on the connection's own thread; whatever it locks must be released by the time it returns, so
// the answer is written to a slow client without holding anyone else up.
using Handler = std::function<Response(const Request&)>;

}  // namespace quaivex::http
