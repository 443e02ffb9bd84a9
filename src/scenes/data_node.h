#pragma once
// Reading the game's JSON data files (worlds, screens): a value together with where it sits in
// its file, so that every complaint names the file, the field's path and what is wrong.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace dr {

// Bad or missing data: the message names the file and the place in it.
class DataFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct DataNode {
  const nlohmann::json& j;
  std::string where;
  const std::string& source;

  [[noreturn]] void fail(const std::string& what) const;
  bool has(const char* key) const { return j.is_object() && j.contains(key); }
  DataNode operator[](const char* key) const;
  DataNode at(size_t i) const { return DataNode{j[i], where + "[" + std::to_string(i) + "]", source}; }
  size_t size() const;
  float num() const;
  float num(const char* key, float fallback) const { return has(key) ? (*this)[key].num() : fallback; }
  int integer() const;
  int integer(const char* key, int fallback) const { return has(key) ? (*this)[key].integer() : fallback; }
  std::string str() const;
  std::string str(const char* key, std::string fallback) const { return has(key) ? (*this)[key].str() : fallback; }
  bool boolean(const char* key, bool fallback) const;
  std::vector<float> nums(size_t minCount, size_t maxCount) const;
  glm::vec2 vec2() const;
  glm::vec3 vec3() const;
  glm::vec4 color() const;
};

// Parses a data file's text, refusing nesting deeper than `maxDepth` (a broken or hostile file).
nlohmann::json parseDataText(const std::string& text, const std::string& sourceName, int maxDepth);
// The whole text of the file at `path`; DataFileError when it cannot be read.
std::string readDataFile(const std::string& path);

}  // namespace dr
