/*
 * Turns each event into a single line of JSON text and appends it to a file that is opened and
 * closed within the call. The whole line is built in memory first, so the file step comes down to
 * one write. Its outcome feeds two counters and a flag that last between calls, and the flag
 * decides whether a failure is logged.
 */
#include "platform/analytics.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/log.h"

namespace dr {

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& dataDir, Clock clock)
    : path_(dataDir.empty() ? std::string("analytics.jsonl") : dataDir + "/analytics.jsonl"),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

std::string JsonLinesAnalytics::formatUtc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = time_point_cast<milliseconds>(t);
  auto secs = time_point_cast<seconds>(ms);
  // The cast truncates towards zero, so -1 ms gives second 0; stepping back to second -1 leaves
  // 999 ms and prints 1969-12-31T23:59:59.999Z.
  if (secs > ms) secs -= seconds(1);  // floor, for times before 1970
  const auto millis = (ms - secs).count();
  const std::time_t tt = system_clock::to_time_t(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
}

void JsonLinesAnalytics::customEvent(std::string_view name, const AnalyticsParams& params) {
  nlohmann::json line;
  line["time"] = formatUtc(clock_());
  line["name"] = std::string(name);
  // Starting from an object makes an event without parameters write {} rather than null.
  nlohmann::json& out = line["params"] = nlohmann::json::object();
  for (const auto& entry : params) {
    const std::string& key = entry.first;
    std::visit([&](const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
        // Through the shortest decimal form, so 0.1f is written 0.1 and not 0.10000000149.
        out[key] = std::isfinite(v) ? nlohmann::json(std::strtod(fmt::format("{}", v).c_str(), nullptr))
                                    : nlohmann::json();
      else
        out[key] = v;
    }, entry.second);
  }
  // Bad UTF-8 in a name must not cost the event, nor throw into the game.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';

  bool ok = false;
  int err = 0;
  if (std::FILE* f = std::fopen(path_.c_str(), "a")) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!ok) err = errno;
    // Buffered bytes may reach the disk only at the close, so a failed close counts too; an
    // earlier write error keeps its own errno.
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
  } else {
    err = errno;
  }

  if (ok) {
    ++written_;
    failing_ = false;
    return;
  }
  ++lost_;
  if (!failing_)
    Log::error("analytics: cannot write {} ({}); events are dropped until it works again", path_,
               std::strerror(err));
  failing_ = true;
}

}  // namespace dr
