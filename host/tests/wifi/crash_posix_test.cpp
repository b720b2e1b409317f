// The sharing server's process killed while devices send changes (Linux: the server runs in a child).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"

namespace quaivex::wifi::testing {
namespace {

TEST_F(SharingServerTest, EveryMutationAcknowledgedBeforeAKillIsPulledAfterTheRestart) {
  // The child writes the port it bound, or 0 if start failed, through this pipe so the parent
  // knows where to connect.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The fixture's runtime is dropped before the fork so that only the child serves over the shared
  // data folder.
  runtime_.reset();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    WifiRuntime runtime(settings());
    const auto started = runtime.start(0, json::serialize(sample_snapshot(kStartMs)));
    const int port = started.ok() ? json::parse(started.value()).at("port").to_number<int>() : 0;
    (void)!::write(ready[1], &port, sizeof port);
    // The child serves until the parent kills it and never returns into the test framework.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  int child_port = 0;
  ASSERT_EQ(::read(ready[0], &child_port, sizeof child_port), static_cast<ssize_t>(sizeof child_port));
  ::close(ready[0]);
  ASSERT_GT(child_port, 0);
  port_ = static_cast<std::uint16_t>(child_port);

  const std::string token = sign_in("omar", kOmarPin);
  constexpr int kMutations = 1000;
  int acknowledged = 0;
  // 1000 upserts spread over 50 distinct ids; each 200 answer counts as acknowledged.
  for (int i = 0; i < kMutations; ++i) {
    const JsonAnswer answer =
        upsert(token, {{"id", "n" + std::to_string(i % 50)}}, "op-" + std::to_string(i));
    acknowledged += answer.status == 200 ? 1 : 0;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(acknowledged, kMutations);

  // A new in-process runtime over the same folder must restore every acknowledged mutation.
  restart();
  // 50 new ids plus the sample record d1 give 51 records.
  EXPECT_EQ(get("/api/wifi/snapshot", token).body.at("tables").at("dossiers_transit").as_array().size(), 51u)
      << "the restored mutations are laid over the owner's tables";
  const json::array mutations = pull().at("mutations").as_array();
  ASSERT_EQ(mutations.size(), static_cast<std::size_t>(kMutations));
  for (int i = 0; i < kMutations; ++i) {
    EXPECT_EQ(std::string(mutations[static_cast<std::size_t>(i)].at("op_uuid").as_string()),
              "op-" + std::to_string(i));
  }
  // Both the first and the last operation are still remembered after the restart, so they are
  // answered as idempotent and not applied again.
  EXPECT_EQ(upsert(token, {{"id", "x"}}, "op-0").body.at("idempotent"), true);
  EXPECT_EQ(upsert(token, {{"id", "x"}}, "op-999").body.at("idempotent"), true);
  restart();
  EXPECT_TRUE(pull().at("mutations").as_array().empty()) << "a pull is written down too";
}

}  // namespace
}  // namespace quaivex::wifi::testing
