// Two games started on one data folder, as two real processes: the second would write its own
// older copy of the saved game over the first one's changes, so it says so and leaves.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include "flows/fault_process.h"

namespace dr {
namespace {

using namespace fault;

TEST(FaultSecondInstance, ASecondGameOnTheSameDataFolderSaysSoInOneLineAndExitsOne) {
  ScratchDir d("instance");
  const std::string data = (d / "data").string();
  ChildResult second;
  bool ranSecond = false;
  ChildOptions first;
  // The log file is opened once the folder's lock is held and the store is open.
  first.whileRunning = [&](pid_t pid) {
    if (ranSecond || !fs::exists(d / "data" / "dustriders.log")) return;
    ranSecond = true;
    second = runChild({"--headless", "--data-dir", data, "--frames", "5", "--dump-prefs"});
    ::kill(pid, SIGTERM);
  };
  ChildResult one = runChild({"--headless", "--data-dir", data, "--seconds", "100000"}, first);
  ASSERT_TRUE(ranSecond) << one.describe();
  EXPECT_TRUE(second.exitedWith(1)) << second.describe();
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(data), std::string::npos) << second.err;
  EXPECT_EQ(second.out, "") << "nothing was run";
  EXPECT_TRUE(one.exitedWith(0)) << one.describe();

  // Once the first has gone, the folder is free again.
  ChildResult third = runChild({"--headless", "--data-dir", data, "--frames", "5"});
  EXPECT_TRUE(third.exitedWith(0)) << third.describe();
}

}  // namespace
}  // namespace dr
