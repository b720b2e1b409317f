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
    return host.size() == name.size() + 1 + port.size() && host.starts_with(name) &&
           host[name.size()] == ':' && host.ends_with(port);
  };
  return is_name_and_port("127.0.0.1") || is_name_and_port("localhost");
}

http::Response OwnerGateway::handle(const http::Request& request) {
  const auto host = request.header("host");
  if (!host || !is_loopback_host(*host)) return text_response(421, "Hôte non autorisé");
  if (request.path == kCommandPath) {
    if (request.method != "POST") return text_response(405, "Méthode non autorisée");
    return run_command(request);
  }
  if (request.method != "GET") return text_response(405, "Méthode non autorisée");
  return serve_file(request.path == "/" ? "/index.html" : request.path);
}

http::Response OwnerGateway::serve_file(std::string_view path) const {
  const auto asset = store_.find(path);
  if (!asset) return text_response(404, "Introuvable");
  http::Response response;
  response.content_type = std::string(asset->media_type);
  if (is_html_media_type(asset->media_type)) {
    response.body = inject_bridge(*asset->bytes, secret_);
    response.headers.emplace_back("Content-Security-Policy", std::string(kContentSecurityPolicy));
  } else {
    response.body = *asset->bytes;
  }
  return response;
}

http::Response OwnerGateway::run_command(const http::Request& request) {
  const auto secret = request.header(kSecretHeader);
  if (!secret || !constant_time_equal(*secret, secret_)) return text_response(403, "Accès refusé");
  std::lock_guard lock(commands_mutex_);
  const auto result = commands_.invoke_message(request.body);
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
  const std::size_t at = head == std::string::npos ? 0 : head + 6;
  out.insert(at, script);
  return out;
}

std::string random_secret() {
  return random_hex(system_random_source(), 32);
}

}  // namespace quaivex
