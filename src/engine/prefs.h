#pragma once
// The saved game as the game sees it: string keys to 32-bit ints, 32-bit floats or strings.
// Reads and writes go to an in-memory copy; a backend (SQLite on disk, or nothing) receives the
// changed entries in batches when the owner calls flush(). A key has one type: reading it as
// another type yields that type's default, exactly as an absent key does.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dr {

using PrefValue = std::variant<int32_t, float, std::string>;

struct PrefEntry {
  std::string key;
  PrefValue value;
};

// What one write of a batch came to. Whatever did not reach the disk is retried with the next
// flush.
enum class WriteOutcome {
  Written,
  Deferred,  // another program holds the store's lock: nothing is wrong with the disk yet
  Failed,    // the disk refused the write
};

// Where the copy comes from and goes to. Implementations live in platform/.
class PrefsBackend {
public:
  virtual ~PrefsBackend() = default;
  // Every stored entry; called once when the store opens.
  virtual std::vector<PrefEntry> loadAll() = 0;
  // Writes the changed entries in one transaction.
  virtual WriteOutcome write(const std::vector<PrefEntry>& changed) = 0;
};

// What the player is to be told about saving.
enum class SavingTrouble {
  None,
  KeptInMemory,  // the run began on a saved game that cannot be written
  WritesFailed,  // writes to the disk began to fail during the run
};

class Prefs {
public:
  explicit Prefs(std::unique_ptr<PrefsBackend> backend = nullptr);

  int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;
  bool has(std::string_view key) const;

  void setInt(std::string_view key, int32_t v);
  void setFloat(std::string_view key, float v);
  void setString(std::string_view key, std::string_view v);
  // Sets from a typed value (command line --set).
  void set(std::string_view key, const PrefValue& v);

  // Hands the changed entries to the backend. Returns true when nothing is left pending.
  bool flush();
  bool dirty() const { return !dirtyKeys_.empty(); }

  // For a run whose saved game cannot be written (no backend): starts from `stored`, whatever
  // could be read of it, keeps every change in memory, and has the player told.
  void keepInMemory(std::vector<PrefEntry> stored);
  // The notice the player has not been shown yet, once per run: the first call after the run
  // began in memory, or after the first failed write, returns it; every other call None.
  SavingTrouble takeSavingTrouble();

  struct Slot {
    PrefValue value;
    bool dirty = false;
  };
  using Map = std::map<std::string, Slot, std::less<>>;
  // Every key, sorted, for --dump-prefs.
  const Map& entries() const { return values_; }

private:
  template <class T> void setTyped(std::string_view key, T&& v);

  std::unique_ptr<PrefsBackend> backend_;
  Map values_;
  // Keys changed since the last successful flush; the map's nodes are stable, so pointers to
  // its keys stay valid and a write to an existing key allocates nothing.
  std::vector<const std::string*> dirtyKeys_;
  std::vector<PrefEntry> batch_;
  SavingTrouble pendingTrouble_ = SavingTrouble::None;
  bool troubleRaised_ = false;
};

}  // namespace dr
