/*
 * Turns the argument list into a run mode and a port. It rejects unknown options, a --port given
 * without --headless, and --headless given without --port. When mode flags repeat, the last one
 * counts, and so does the last --port.
 */
#include "app/options.h"

#include <charconv>

namespace quaivex {

std::optional<HostOptions> parse_host_options(const std::vector<std::string>& arguments, std::string& error) {
  HostOptions options;
  bool port_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--headless") {
      options.mode = RunMode::Headless;
    } else if (argument == "--smoke-test") {
      options.mode = RunMode::SmokeTest;
    } else if (argument == "--port") {
      if (i + 1 >= arguments.size()) {
        error = "Option --port : numéro de port attendu";
        return std::nullopt;
      }
      const std::string& text = arguments[++i];
      unsigned value = 0;
      const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The whole text must be digits: "8080x" and "+80" fail, "-1" fails because the target is
      // unsigned, and 0 or anything above 65535 is refused.
      if (status != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        error = "Option --port : nombre entier de 1 à 65535 attendu, reçu « " + text + " »";
        return std::nullopt;
      }
      options.port = static_cast<std::uint16_t>(value);
      port_given = true;
    } else {
      error = "Option inconnue : " + argument;
      return std::nullopt;
    }
  }
  if (options.mode == RunMode::Headless && !port_given) {
    error = "Le mode --headless demande --port N";
    return std::nullopt;
  }
  if (options.mode != RunMode::Headless && port_given) {
    error = "L'option --port ne s'emploie qu'avec --headless";
    return std::nullopt;
  }
  return options;
}

}  // namespace quaivex
