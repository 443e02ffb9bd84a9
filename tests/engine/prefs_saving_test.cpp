// What the saved game tells the player about saving: once a run, and only when progress is not
// reaching the disk.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/prefs.h"

namespace dr {
namespace {

// A backend whose writes come out as scripted; Written once the script runs out.
class ScriptedBackend : public PrefsBackend {
public:
  explicit ScriptedBackend(std::deque<WriteOutcome> outcomes) : outcomes_(std::move(outcomes)) {}
  std::vector<PrefEntry> loadAll() override { return {}; }
  WriteOutcome write(const std::vector<PrefEntry>&) override {
    if (outcomes_.empty()) return WriteOutcome::Written;
    const WriteOutcome o = outcomes_.front();
    outcomes_.pop_front();
    return o;
  }

private:
  std::deque<WriteOutcome> outcomes_;
};

TEST(PrefsSaving, TheFirstFailedWriteOfARunRaisesTheNoticeOnceALockedStoreNever) {
  using W = WriteOutcome;
  using T = SavingTrouble;
  struct Case {
    const char* name;
    std::deque<W> writes;
    std::vector<T> afterEachFlush;  // what takeSavingTrouble() gives after each flush
  };
  // The notice is given once in the life of a Prefs: with Failed, Written, Failed the first flush
  // raises it and the third, though refused too, does not. A deferred write does not use it up, so
  // Deferred then Failed raises it on the second flush.
  const Case cases[] = {
      {"every write lands", {W::Written, W::Written}, {T::None, T::None}},
      {"a disk that refuses", {W::Failed, W::Failed, W::Failed}, {T::WritesFailed, T::None, T::None}},
      {"refuses, recovers, refuses again", {W::Failed, W::Written, W::Failed}, {T::WritesFailed, T::None, T::None}},
      {"another program holds the lock", {W::Deferred, W::Deferred, W::Written}, {T::None, T::None, T::None}},
      {"locked, then refused", {W::Deferred, W::Failed}, {T::None, T::WritesFailed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs p(std::make_unique<ScriptedBackend>(c.writes));
    // Runs over the expected notices and reads writes[i] with the same index, so a case needs at
    // least as many writes as notices.
    for (std::size_t i = 0; i < c.afterEachFlush.size(); ++i) {
      // A new value each round gives the flush a change to write.
      p.setInt("coins", static_cast<int32_t>(i));
      const bool landed = p.flush();
      // Deferred counts as not landed, just as Failed does; only the notice tells them apart.
      EXPECT_EQ(landed, c.writes[i] == W::Written) << "flush " << i;
      EXPECT_EQ(p.dirty(), !landed) << "what did not land is kept for the next flush";
      EXPECT_EQ(p.takeSavingTrouble(), c.afterEachFlush[i]) << "flush " << i;
    }
  }
}

TEST(PrefsSaving, ARunKeptInMemoryStartsFromTheStoredGameAndSaysSoOnce) {
  Prefs p;
  p.keepInMemory({{"coins", int32_t{4321}}, {"playername", std::string("Ana")}});
  EXPECT_EQ(p.getInt("coins"), 4321);
  EXPECT_EQ(p.getString("playername"), "Ana");
  EXPECT_FALSE(p.dirty()) << "what was read is not a change to write";
  p.setInt("coins", 4322);
  // With no backend given, flush() still reports success, so a run in memory does not look like a
  // run of failed writes.
  EXPECT_TRUE(p.flush());
  EXPECT_EQ(p.getInt("coins"), 4322);
  EXPECT_EQ(p.takeSavingTrouble(), SavingTrouble::KeptInMemory);
  // The call above took the notice, and that cleared it.
  EXPECT_EQ(p.takeSavingTrouble(), SavingTrouble::None);
}

}  // namespace
}  // namespace dr
