#include "platform/json_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace dr {
namespace {

using Json = nlohmann::json;

// Every callback returns false to stop the parse; sax_parse then returns false too.
class RecordReader : public nlohmann::json_sax<Json> {
public:
  RecordReader(std::initializer_list<std::string_view> fields, std::size_t maxDepth)
      : fields_(fields), maxDepth_(maxDepth) {}

  std::map<std::string, std::string>& record() { return record_; }

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return scalar(); }

  bool string(string_t& value) override {
    if (depth_ == 0) return false;  // a bare string is not a record
    if (depth_ == 1 && wanted_) record_[std::move(currentKey_)] = std::move(value);
    wanted_ = false;
    return true;
  }

  bool start_object(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (depth_ == 1) {
      wanted_ = std::find(fields_.begin(), fields_.end(), std::string_view(name)) != fields_.end();
      if (wanted_) currentKey_ = std::move(name);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

private:
  // A number, bool or null: fine anywhere inside, but never as a wanted member or the record.
  bool scalar() {
    if (depth_ == 0) return false;
    if (depth_ == 1 && wanted_) return false;
    return true;
  }

  bool open(bool isObject) {
    if (depth_ == 0 && !isObject) return false;
    if (depth_ == 1 && wanted_) return false;  // a wanted member holding an object or array
    if (++depth_ > maxDepth_) return false;
    return true;
  }

  bool close() {
    --depth_;
    wanted_ = false;
    return true;
  }

  std::vector<std::string_view> fields_;
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  bool wanted_ = false;  // the value about to come belongs to a wanted top-level member
  std::string currentKey_;
  std::map<std::string, std::string> record_;
};

}  // namespace

std::optional<std::map<std::string, std::string>> readJsonRecord(
    std::string_view body, std::initializer_list<std::string_view> fields, std::size_t maxDepth) {
  RecordReader reader(fields, maxDepth);
  // Strict: text after the object makes it not a record. Exceptions are off because
  // parse_error answers every failure.
  const bool ok = Json::sax_parse(body.begin(), body.end(), &reader, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, /*ignore_comments=*/false);
  if (!ok) return std::nullopt;
  return std::move(reader.record());
}

std::optional<PromoRecord> readPromoRecord(std::string_view body) {
  auto fields = readJsonRecord(body, {"Name", "ImageURL"});
  if (!fields) return std::nullopt;
  PromoRecord r;
  if (auto it = fields->find("Name"); it != fields->end()) {
    r.Name = std::move(it->second);
    r.hasName = true;
  }
  if (auto it = fields->find("ImageURL"); it != fields->end()) r.ImageURL = std::move(it->second);
  return r;
}

}  // namespace dr
