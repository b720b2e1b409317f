/*
 * Tests the link allow list and open_link. open_link checks a URL against the list and only then
 * hands it unchanged to an injected opener; a non-empty return from the opener is treated as an
 * error text. Injecting the opener lets the tests record targets instead of starting a program.
 */
#include "commands/open_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace quaivex {
namespace {

TEST(LinkAllowList, AcceptsOnlyTheExactPrefixes) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c :
       {Case{"https://wa.me/242060000000?text=Bonjour", true}, Case{"https://www.korvel.com/", true},
        Case{"https://www.korvel.com/support", true}, Case{"http://wa.me/242060000000", false},  // not https
        Case{"https://WA.ME/242060000000", false},   // case-sensitive host
        Case{"https://wa.me.evil.example/", false},  // prefix must end with "/"
        Case{"https://korvel.com/", false},          // the site prefix carries www.
        Case{"https://www.korvel.com.evil.example/", false},
        Case{" https://wa.me/1", false},  // leading blank
        Case{"file:///etc/passwd", false}, Case{"", false}}) {
    EXPECT_EQ(is_allowed_link(c.url), c.allowed) << c.url;
  }
}

TEST(OpenLink, StartsNothingForARefusedLink) {
  std::vector<std::string> opened;
  const auto result = open_link("https://evil.example/", [&](const std::string& target) {
    opened.push_back(target);
    return std::string();
  });
  EXPECT_FALSE(result.ok());
  // The only requirement on the refusal text is that it is non-empty.
  EXPECT_FALSE(result.error().empty());
  EXPECT_TRUE(opened.empty());
}

TEST(OpenLink, PassesTheLinkUnchangedAsOneArgument) {
  std::vector<std::string> opened;
  // Query characters such as "&", "|" and ";" must reach the opener untouched, inside a single
  // argument.
  const std::string url = "https://wa.me/242?text=a&b=c|d;e";
  const auto result = open_link(url, [&](const std::string& target) {
    opened.push_back(target);
    return std::string();
  });
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), "");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], url);
}

TEST(OpenLink, ReportsAStartFailure) {
  const auto result = open_link("https://wa.me/1",
                                [](const std::string&) { return std::string("No such file or directory"); });
  ASSERT_FALSE(result.ok());
  // The opener's message is appended to a fixed prefix.
  EXPECT_EQ(result.error(), "Ouverture externe impossible : No such file or directory");
}

}  // namespace
}  // namespace quaivex
