#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "http/message.h"

namespace quaivex::http {

// Turns the bytes of one connection into one request, whatever pieces they arrive in. The head is read
// first and handed to the caller, who decides from it alone how much body the request may bring (or
// answers at once); only then is the body taken. Memory stays within the head limit plus that body limit.
// A head past kMaxHeadBytes or a malformed first line is refused without an answer; more than
// kMaxHeaderCount headers with 431.
class RequestReader {
 public:
  enum class Step {
    NeedMore,   // feed more bytes
    HeadReady,  // the head is parsed: call accept_body (or answer without reading on)
    Complete,   // request() holds the whole request
    Rejected,   // rejection_status() tells the answer: 0 for none (close), else 413 or 431
  };

  // Takes the next bytes the peer sent. Bytes past the declared body are dropped.
  Step feed(std::string_view bytes);
  // After HeadReady: the body may hold at most `limit` bytes; a longer declared length is refused (413)
  // before any of it is kept.
  Step accept_body(std::size_t limit);
  // After HeadReady: the request is served without its body, which is never read.
  Step skip_body();
  // The peer closed or went silent: a body cut short is served with what arrived; a head is not.
  Step end_of_stream();

  Step step() const { return step_; }
  bool reading_body() const { return reading_body_; }
  const Request& request() const { return request_; }
  Request& request() { return request_; }
  std::size_t declared_body_bytes() const { return declared_; }
  // Body bytes still expected, so the caller never reads more than the request can use.
  std::size_t missing_body_bytes() const { return declared_ - request_.body.size(); }
  int rejection_status() const { return rejection_; }

 private:
  Step reject(int status);
  Step take_body_bytes(std::string_view bytes);

  Step step_ = Step::NeedMore;
  bool reading_body_ = false;
  std::string head_;
  std::string early_body_;  // bytes after the blank line that came with the head
  Request request_;
  std::size_t declared_ = 0;
  int rejection_ = 0;
};

}  // namespace quaivex::http
