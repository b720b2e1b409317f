/*
 * Checks parse_host_options, which turns the command-line words into a run mode and a port. When
 * it refuses the words, it returns an empty optional and puts a message in the error string.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace quaivex {
namespace {

TEST(HostOptions, ParsesTheThreeRunModes) {
  std::string error;
  // With no arguments, the window mode is selected.
  EXPECT_EQ(parse_host_options({}, error)->mode, RunMode::Window);
  EXPECT_EQ(parse_host_options({"--smoke-test"}, error)->mode, RunMode::SmokeTest);
  const auto headless = parse_host_options({"--headless", "--port", "8123"}, error);
  ASSERT_TRUE(headless.has_value()) << error;
  EXPECT_EQ(headless->mode, RunMode::Headless);
  EXPECT_EQ(headless->port, 8123);
}

TEST(HostOptions, RefusesMistakesWithAMessage) {
  // Each of these is refused: headless without a port, a port flag without a value, ports 0 and
  // 65536, a port containing a non-digit, a port without headless, and an unknown flag.
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--headless"},
                                                                     {"--headless", "--port"},
                                                                     {"--headless", "--port", "0"},
                                                                     {"--headless", "--port", "65536"},
                                                                     {"--headless", "--port", "80a"},
                                                                     {"--port", "8000"},
                                                                     {"--verbose"}}) {
    std::string error;
    EXPECT_FALSE(parse_host_options(arguments, error).has_value()) << arguments.back();
    // Every refusal must also fill in the error text.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace quaivex
