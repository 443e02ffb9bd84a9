/*
 * Answers reads from a map filled by the backend and gathers changes for batched writes. A setter
 * stores the value and queues its key once; flush() sends the queued entries and unmarks them once
 * they are written, or at once without a backend. A slot's dirty flag and its key's place in
 * dirtyKeys_ must change together.
 */
#include "engine/prefs.h"

#include <cassert>
#include <utility>

namespace dr {

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
  dirtyKeys_.reserve(64);
  if (!backend_) return;
  for (auto& e : backend_->loadAll()) values_[e.key] = Slot{std::move(e.value), false};
}

int32_t Prefs::getInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  auto* v = std::get_if<int32_t>(&it->second.value);
  return v ? *v : 0;
}

float Prefs::getFloat(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  auto* v = std::get_if<float>(&it->second.value);
  return v ? *v : 0.0f;
}

std::string Prefs::getString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  auto* v = std::get_if<std::string>(&it->second.value);
  return v ? *v : std::string{};
}

// True whatever the stored type, so a getter of another type can still return its default.
bool Prefs::has(std::string_view key) const { return values_.find(key) != values_.end(); }

template <class T> void Prefs::setTyped(std::string_view key, T&& v) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
  // The value is replaced even when the key is already queued: setting 5 and then 7 before a flush
  // sends one entry holding 7.
  it->second.value = std::forward<T>(v);
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirtyKeys_.push_back(&it->first);
  }
}

void Prefs::setInt(std::string_view key, int32_t v) { setTyped(key, v); }
void Prefs::setFloat(std::string_view key, float v) { setTyped(key, v); }
void Prefs::setString(std::string_view key, std::string_view v) { setTyped(key, std::string(v)); }
void Prefs::set(std::string_view key, const PrefValue& v) { setTyped(key, PrefValue(v)); }

bool Prefs::flush() {
  if (dirtyKeys_.empty()) return true;
  if (!backend_) {
    for (auto* k : dirtyKeys_) values_.find(*k)->second.dirty = false;
    dirtyKeys_.clear();
    return true;
  }
  batch_.clear();
  for (auto* k : dirtyKeys_) batch_.push_back(PrefEntry{*k, values_.find(*k)->second.value});
  const WriteOutcome outcome = backend_->write(batch_);
  // A deferred write raises no notice, and troubleRaised_ is never reset, so repeated failures
  // stay quiet.
  if (outcome == WriteOutcome::Failed && !troubleRaised_) {
    troubleRaised_ = true;
    pendingTrouble_ = SavingTrouble::WritesFailed;
  }
  // The keys stay queued, so the next flush sends their values as they are then.
  if (outcome != WriteOutcome::Written) return false;
  for (auto* k : dirtyKeys_) values_.find(*k)->second.dirty = false;
  dirtyKeys_.clear();
  return true;
}

void Prefs::keepInMemory(std::vector<PrefEntry> stored) {
  assert(!backend_);
  // Slots are replaced as not dirty, so this belongs before any setter call; a key already queued
  // would otherwise lose its mark.
  for (auto& e : stored) values_[e.key] = Slot{std::move(e.value), false};
  troubleRaised_ = true;
  pendingTrouble_ = SavingTrouble::KeptInMemory;
}

SavingTrouble Prefs::takeSavingTrouble() { return std::exchange(pendingTrouble_, SavingTrouble::None); }

}  // namespace dr
