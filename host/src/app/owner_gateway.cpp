#include "app/owner_gateway.h"

#include "assets/content_security_policy.h"
#include "core/constant_time.h"
#include "core/random.h"

namespace quaivex {
namespace {

http::Response text_response(int status, std::string body) {
  http::Response response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body = std::move(body);
  return response;
}

}  // namespace

OwnerGateway::OwnerGateway(const EmbeddedStore& store, CommandTable& commands, std::uint16_t port,
                           std::string secret)
    : store_(store), commands_(commands), port_(port), secret_(std::move(secret)) {}

bool OwnerGateway::is_loopback_host(std::string_view host) const {
  const std::string port = std::to_string(port_);
  const auto is_name_and_port = [&](std::string_view name) {
    // Host must be exactly name, colon, port: with port 47810, "localhost:47810" has 9 + 1 + 5 =
    // 15 characters and matches, while "localhost" alone or "localhost:478100" does not.
    return host.size() == name.size() + 1 + port.size() && host.starts_with(name) &&
           host[name.size()] == ':' && host.ends_with(port);
  };
  return is_name_and_port("127.0.0.1") || is_name_and_port("localhost");
}

std::optional<http::Response> OwnerGateway::refusal(const http::Request& head) const {
  const auto host = head.header("host");
  if (!host || !is_loopback_host(*host)) return text_response(421, "Hôte non autorisé");
  if (head.path == kCommandPath) {
    if (head.method != "POST") return text_response(405, "Méthode non autorisée");
    const auto secret = head.header(kSecretHeader);
    // Compared with constant_time_equal, so the response timing does not reveal how many leading
    // characters of the secret match.
    if (!secret || !constant_time_equal(*secret, secret_)) return text_response(403, "Accès refusé");
    return std::nullopt;
  }
  if (head.method != "GET") return text_response(405, "Méthode non autorisée");
  return std::nullopt;
}

http::HeadDecision OwnerGateway::check_head(const http::Request& head) const {
  http::HeadDecision decision;
  decision.answer = refusal(head);
  // Only an accepted command gets a body allowance; refused heads and file requests keep the
  // decision's default limit.
  if (!decision.answer && head.path == kCommandPath) decision.body_limit = kMaxCommandBytes;
  return decision;
}

http::Response OwnerGateway::handle(const http::Request& request) {
  // The full request is checked again, so a caller that skips check_head still gets the same
  // refusals.
  if (auto refused = refusal(request)) return std::move(*refused);
  if (request.path == kCommandPath) return run_command(request);
  return serve_file(request.path == "/" ? "/index.html" : request.path);
}

http::Response OwnerGateway::serve_file(std::string_view path) const {
  const auto asset = store_.find(path);
  if (!asset) return text_response(404, "Introuvable");
  http::Response response;
  response.content_type = std::string(asset->media_type);
  if (is_html_media_type(asset->media_type)) {
    response.body = inject_bridge(*asset->bytes, secret_);
    // No other page may frame the owner's: it holds the command secret and every button of the office.
    response.headers.emplace_back("Content-Security-Policy",
                                  std::string(kContentSecurityPolicy) + "; frame-ancestors 'none'");
  } else {
    response.body = *asset->bytes;
  }
  return response;
}

http::Response OwnerGateway::run_command(const http::Request& request) {
  std::lock_guard lock(commands_mutex_);
  const auto result = commands_.invoke_message(request.body);
  // A failed command answers 422 with its French message as the body, and the bridge script turns
  // any non-OK answer into a thrown Error.
  if (!result.ok()) return text_response(422, result.error());
  return text_response(200, result.value());
}

std::string inject_bridge(std::string_view html, std::string_view secret) {
  const std::string script =
      "<script>(() => {\n"
      "  const secret = '" +
      std::string(secret) +
      "';\n"
      "  const bridge = Object.freeze({\n"
      "    async invoke(commande, args) {\n"
      "      const answer = await fetch('" +
      std::string(OwnerGateway::kCommandPath) +
      "', {\n"
      "        method: 'POST',\n"
      "        headers: { 'Content-Type': 'application/json', 'X-Quaivex-Secret': secret },\n"
      "        body: JSON.stringify({ commande, args: args === undefined ? {} : args }),\n"
      "      });\n"
      "      const text = await answer.text();\n"
      "      if (!answer.ok) throw new Error(text);\n"
      "      return text;\n"
      "    },\n"
      "  });\n"
      "  Object.defineProperty(window, 'quaivexHote', { value: bridge, writable: false, configurable: false "
      "});\n"
      "})();</script>";
  std::string out(html);
  const auto head = out.find("<head>");
  // Only a lower-case "<head>" without attributes is found. In every other case the script goes at
  // position 0, before everything else in the document.
  const std::size_t at = head == std::string::npos ? 0 : head + 6;
  out.insert(at, script);
  return out;
}

std::string random_secret() {
  return random_hex(system_random_source(), 32);
}

}  // namespace quaivex
