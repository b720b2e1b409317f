#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <boost/json.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "temp_folder.h"
#include "test_client.h"
#include "wifi/wifi_runtime.h"

namespace quaivex::wifi::testing {

namespace json = boost::json;

inline constexpr std::int64_t kStartMs = 1'767'225'600'000;  // 2026-01-01T00:00:00.000Z
inline constexpr std::int64_t kMinuteMs = 60'000;

// Credential digests of the sample accounts (the server only compares texts).
inline const std::string kAwaPin = std::string(64, 'a');
inline const std::string kAwaPassword = std::string(64, 'b');
inline const std::string kOmarPin = std::string(64, 'c');
inline const std::string kLeaPin = std::string(64, 'd');
inline const std::string kNouveauPin = std::string(64, 'e');
inline const std::string kNouveauPassword = std::string(64, 'f');

using TempFolder = quaivex::testing::TempFolder;

// Accounts awa (gestionnaire, with password), omar (operateur), lea (lecteur), nouveau (first access),
// ancien (deactivated); invitations 123456 for awa and 654321 for ancien, both created at `created_ms`;
// one record d1 at version 4 in dossiers_transit.
json::object sample_snapshot(std::int64_t created_ms);

// A port nobody listens on right now.
std::uint16_t free_port();

struct JsonAnswer {
  int status = 0;
  json::object body;
  std::string erreur() const;
};

// A sharing server on 127.0.0.1 with a clock the test moves by hand and a state file in a fresh folder.
class SharingServerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  WifiSettings settings();
  // Replaces the runtime by a new one over the same folder, as a host restart would.
  void restart();
  void advance(std::int64_t ms) { now_ += ms; }

  JsonAnswer get(const std::string& target, const std::string& token = "");
  JsonAnswer post(const std::string& target, const json::object& body, const std::string& token = "");
  std::string sign_in(const std::string& identifiant, const std::string& pin,
                      const std::string& password = "");
  JsonAnswer upsert(const std::string& token, const json::object& record, const std::string& op_uuid,
                    std::optional<std::int64_t> base_version = std::nullopt, bool force = false);
  json::object pull();
  std::filesystem::path state_file() const;

  std::atomic<std::int64_t> now_{kStartMs};
  TempFolder home_;
  std::unique_ptr<WifiRuntime> runtime_;
  std::uint16_t port_ = 0;
};

}  // namespace quaivex::wifi::testing
