/*
 * Accumulates a connection's bytes until the blank line ending the head is found, parses the head,
 * and stops at HeadReady while keeping any bytes that came after it. The caller then calls
 * accept_body, which replays those early bytes into the body under a limit, or skip_body. Steps
 * run NeedMore, HeadReady, NeedMore again while the body is read, then Complete. Rejected can come
 * from the head phase, from the HeadReady wait or from accept_body. Complete and Rejected are
 * final.
 */
#include "http/request_reader.h"

#include "http/parser.h"

namespace quaivex::http {

RequestReader::Step RequestReader::feed(std::string_view bytes) {
  switch (step_) {
    case Step::Complete:
    case Step::Rejected:
      return step_;
    case Step::HeadReady:
      // The caller reads on before deciding: keep no more than a head's worth.
      if (early_body_.size() + bytes.size() > kMaxHeadBytes) return reject(0);
      early_body_.append(bytes);
      return step_;
    case Step::NeedMore:
      break;
  }
  if (reading_body_) return take_body_bytes(bytes);
  // The buffer's length before this append is handed to find_head_end together with the grown
  // buffer.
  const std::size_t searched = head_.size();
  head_.append(bytes);
  const auto head_end = find_head_end(head_, searched);
  // With no head end yet, the buffer may keep growing only up to kMaxHeadBytes; past that it is
  // refused with status 0, meaning closed unanswered.
  if (!head_end) return head_.size() > kMaxHeadBytes ? reject(0) : step_;
  // One large chunk can bring a complete head longer than the limit, so the end position is
  // checked as well.
  if (*head_end > kMaxHeadBytes) return reject(0);
  auto parsed = parse_head(std::string_view(head_).substr(0, *head_end));
  if (!parsed) return reject(0);
  if (parsed->header_count > kMaxHeaderCount) return reject(431);
  request_ = std::move(parsed->request);
  declared_ = parsed->content_length;
  // Bytes past the head end are body bytes that arrived early, held until the caller chooses a
  // limit.
  early_body_ = head_.substr(*head_end);
  head_ = std::string();
  return step_ = Step::HeadReady;
}

RequestReader::Step RequestReader::accept_body(std::size_t limit) {
  if (step_ != Step::HeadReady) return step_;
  if (declared_ > limit) return reject(413);
  step_ = Step::NeedMore;
  reading_body_ = true;
  request_.body.reserve(declared_);
  // The moved-from member is cleared so that no body bytes stay there. Example: declared 10 and 15
  // early bytes keeps 10 and completes at once.
  const std::string early = std::move(early_body_);
  early_body_.clear();
  return take_body_bytes(early);
}

RequestReader::Step RequestReader::skip_body() {
  if (step_ != Step::HeadReady) return step_;
  early_body_ = std::string();
  return step_ = Step::Complete;
}

RequestReader::Step RequestReader::end_of_stream() {
  if (step_ != Step::NeedMore) return step_;
  // A cut-short body ends as Complete with what arrived; a cut-short head is refused.
  return reading_body_ ? step_ = Step::Complete : reject(0);
}

RequestReader::Step RequestReader::take_body_bytes(std::string_view bytes) {
  // Clamping to the missing byte count drops anything past the declared length.
  request_.body.append(bytes.substr(0, missing_body_bytes()));
  // A declared length of 0 completes as soon as accept_body replays the early bytes.
  if (request_.body.size() == declared_) step_ = Step::Complete;
  return step_;
}

RequestReader::Step RequestReader::reject(int status) {
  rejection_ = status;
  head_.clear();
  early_body_.clear();
  return step_ = Step::Rejected;
}

}  // namespace quaivex::http
