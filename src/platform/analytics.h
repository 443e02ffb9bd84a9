#pragma once
// The analytics service as the game sees it: named custom events with a few typed parameters,
// sent and forgotten. The game never waits for or checks a result, so a sink must not fail
// loudly: it reports its own trouble in the log and carries on.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dr {

using AnalyticsValue = std::variant<std::int32_t, float, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class Analytics {
public:
  virtual ~Analytics() = default;
  virtual void customEvent(std::string_view name, const AnalyticsParams& params) = 0;
};

// Appends one JSON object per event to "analytics.jsonl" in the data folder:
//   {"time":"2024-05-01T12:34:56.789Z","name":"LevelNumber","params":{"Levels :":7}}
// The file is opened for each event, as events are rare and a file kept open would hide a
// folder that went away. A failed write is logged once per run of failures and the event lost.
class JsonLinesAnalytics : public Analytics {
public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  explicit JsonLinesAnalytics(const std::string& dataDir, Clock clock = {});

  void customEvent(std::string_view name, const AnalyticsParams& params) override;

  const std::string& path() const { return path_; }
  int written() const { return written_; }
  int lost() const { return lost_; }

  // UTC, ISO 8601 with milliseconds.
  static std::string formatUtc(std::chrono::system_clock::time_point t);

private:
  std::string path_;
  Clock clock_;
  bool failing_ = false;
  int written_ = 0;
  int lost_ = 0;
};

// Keeps every event in memory, for tests.
class RecordingAnalytics : public Analytics {
public:
  struct Event {
    std::string name;
    AnalyticsParams params;
    bool operator==(const Event&) const = default;
  };

  void customEvent(std::string_view name, const AnalyticsParams& params) override {
    events_.push_back(Event{std::string(name), params});
  }

  const std::vector<Event>& events() const { return events_; }
  void clear() { events_.clear(); }

private:
  std::vector<Event> events_;
};

}  // namespace dr
