/*
 * Turns JSON text into checked C++ values. readDataFile supplies the text, parseDataText the tree,
 * and each step down through operator[] or at() returns a new node with a longer path. The typed
 * readers test the JSON type before converting and end in fail() on a mismatch. A node only refers
 * to the tree and the source name, so both must outlive it.
 */
#include "scenes/data_node.h"

#include <fstream>
#include <sstream>

namespace dr {
namespace {

std::string countText(size_t lo, size_t hi) {
  return lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace

void DataNode::fail(const std::string& what) const {
  throw DataFileError(source + ": " + (where.empty() ? "top level" : where) + ": " + what);
}

DataNode DataNode::operator[](const char* key) const {
  if (!j.is_object()) fail("expected an object");
  auto it = j.find(key);
  if (it == j.end()) fail(std::string("missing \"") + key + "\"");
  // At the top level the key stands alone, without a dot; below it "a" and then "b" gives "a.b".
  return DataNode{*it, where.empty() ? std::string(key) : where + "." + key, source};
}

size_t DataNode::size() const {
  if (!j.is_array()) fail("expected an array");
  return j.size();
}

float DataNode::num() const {
  if (!j.is_number()) fail("expected a number");
  return j.get<float>();
}

int DataNode::integer() const {
  // A value written as 3.0 is stored as a float and refused here.
  if (!j.is_number_integer()) fail("expected a whole number");
  return j.get<int>();
}

std::string DataNode::str() const {
  if (!j.is_string()) fail("expected a string");
  return j.get<std::string>();
}

bool DataNode::boolean(const char* key, bool fallback) const {
  if (!has(key)) return fallback;
  DataNode n = (*this)[key];
  if (!n.j.is_boolean()) n.fail("expected true or false");
  return n.j.get<bool>();
}

std::vector<float> DataNode::nums(size_t minCount, size_t maxCount) const {
  const size_t n = size();
  // size() has already refused anything but an array, which at() does not check.
  if (n < minCount || n > maxCount)
    fail(countText(minCount, maxCount) + " numbers expected, " + std::to_string(n) + " given");
  std::vector<float> out;
  for (size_t i = 0; i < n; ++i) out.push_back(at(i).num());
  return out;
}

glm::vec2 DataNode::vec2() const {
  auto v = nums(2, 2);
  return {v[0], v[1]};
}

glm::vec3 DataNode::vec3() const {
  auto v = nums(3, 3);
  return {v[0], v[1], v[2]};
}

glm::vec4 DataNode::color() const {
  auto v = nums(3, 4);
  return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

nlohmann::json parseDataText(const std::string& text, const std::string& sourceName, int maxDepth) {
  using Json = nlohmann::json;
  try {
    return Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
      // DataFileError is not a parse_error, so it passes the catch below unchanged.
      if (depth > maxDepth) throw DataFileError(sourceName + ": nested deeper than " + std::to_string(maxDepth));
      return true;
    });
  } catch (const Json::parse_error& e) {
    throw DataFileError(sourceName + ": not valid JSON: " + e.what());
  }
}

std::string readDataFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataFileError(path + ": cannot be opened");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace dr
