/*
 * Checks a web address and rewrites it into the form an opener hands over. safeWebAddress splits
 * it into scheme, authority and tail: a bad scheme or authority refuses the whole address, while a
 * bad byte in the tail is only percent-encoded. webAddressToOpen adds the log line for a refusal,
 * and RecordingUrlOpener sorts the outcomes into its two lists.
 */
#include "platform/url_opener.h"

#include "engine/log.h"

namespace dr {
namespace {

constexpr std::size_t kMaxAddressLength = 2048;

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only s is folded to lower case, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The five-digit cap keeps value at 99999 or less before the range check: "65536" fails, "00080"
// passes as 80. An empty port, as in "host:", is refused.
bool isValidPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool isValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    if (!isAsciiAlnum(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return host.find("..") == std::string_view::npos;
}

bool isValidAuthority(std::string_view authority) {
  if (authority.empty()) return false;
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (authority.front() == '[') {
    const auto close = authority.find(']');
    // The shortest literal let through has two characters: in "[::]" the bracket closes at index
    // 3.
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : authority.substr(1, close - 1)) {
      if (!isHexDigit(c) && c != ':' && c != '.') return false;
    }
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      hasPort = true;
      port = rest.substr(1);
    }
  } else {
    // Splitting at the first colon leaves a second one in the port, where it fails as a non-digit:
    // "a:80:90" gives port "80:90".
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      hasPort = true;
    }
    if (!isValidHostName(host)) return false;
  }
  return !hasPort || isValidPort(port);
}



// What RFC 3986 allows as itself in a path, query or fragment: unreserved, sub-delims, ':', '@',
// '/', '?'. '#' is allowed once, where the fragment starts; '%' only as the start of an escape.
bool allowedAfterAuthority(char c) {
  return isAsciiAlnum(c) || std::string_view("-._~!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}

}  // namespace

// The length cap applies to the input; the result can be longer, since an encoded byte becomes
// three.
std::optional<std::string> safeWebAddress(std::string_view url) {
  if (url.size() > kMaxAddressLength) return std::nullopt;
  std::size_t schemeLength = 0;
  if (startsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else if (startsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else {
    return std::nullopt;
  }
  const std::string_view rest = url.substr(schemeLength);
  // With no delimiter found, the count is npos and the authority is all of rest.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // '@' anywhere in the authority means user-info: "https://store.example@evil.example/".
  if (authority.find('@') != std::string_view::npos || !isValidAuthority(authority)) return std::nullopt;

  // Scheme and authority are copied as written, letter case included.
  std::string out(url.substr(0, schemeLength + authority.size()));
  bool inFragment = false;
  const std::string_view tail = rest.substr(authority.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i];
    // An existing escape stays as it is, so "%20" is not encoded twice; "%zz" becomes "%25zz".
    const bool escape = c == '%' && i + 2 < tail.size() && isHexDigit(tail[i + 1]) && isHexDigit(tail[i + 2]);
    if (allowedAfterAuthority(c) || escape || (c == '#' && !inFragment)) {
      inFragment = inFragment || c == '#';
      out += c;
    } else {
      // Without the cast, a byte above 0x7F could be formatted as a negative number.
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return out;
}

// The cut counts input bytes, so escapes can make the text longer than kShown.
std::string printableAddress(std::string_view url) {
  constexpr std::size_t kShown = 200;
  std::string out;
  for (std::size_t i = 0; i < url.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("\\x{:02x}", c);
    }
  }
  if (url.size() > kShown) out += "...";
  return out;
}

std::optional<std::string> webAddressToOpen(const std::string& url) {
  auto handed = safeWebAddress(url);
  if (!handed) Log::error("refusing to open \"{}\": not a plain http or https address", printableAddress(url));
  return handed;
}

// A refused address is kept unencoded, just as it came in.
void RecordingUrlOpener::open(const std::string& url) {
  if (auto handed = webAddressToOpen(url)) {
    opened_.push_back(std::move(*handed));
  } else {
    refused_.push_back(url);
  }
}

}  // namespace dr
