#pragma once

#include <functional>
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
  int status = 200;
  std::string content_type;  // "text/plain" when left empty
  HeaderList headers;        // sent after the fixed ones
  std::string body;
};

// Called on the connection's own thread; whatever it locks must be released by the time it returns, so
// the answer is written to a slow client without holding anyone else up.
using Handler = std::function<Response(const Request&)>;

}  // namespace quaivex::http
