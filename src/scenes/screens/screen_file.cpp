/*
 * Reads the shipped JSON screen files into trees of widget definitions, rejecting a file at the
 * first thing it does not recognise. All the files are parsed together on the first request and
 * kept in one map, from which later requests are served. Parsing runs top down: the root's widget
 * list, then each widget's kind, which decides the fields allowed, then placement, the kind's own
 * fields and the children. Errors are raised at the node concerned. No scene object is made here.
 */
#include "scenes/screens/screen_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/assets.h"
#include "scenes/screens/palette.h"
#include "scenes/screens/widget_kinds.h"

namespace dr {
namespace {

using Json = nlohmann::json;

// A widget tree deeper than this is not a screen; it is a broken or hostile file.
constexpr int kMaxDepth = 24;

std::string screenFolder() { return assetPath("screens"); }

// Looks up a fixed word in one of the tables below by exact, case-sensitive match. On a miss the
// error lists every accepted word, so a new table entry shows up in the message by itself.
template <class T, std::size_t N>
T named(const DataNode& n, const std::array<std::pair<std::string_view, T>, N>& table, const char* what) {
  const std::string s = n.str();
  for (const auto& [name, value] : table)
    if (name == s) return value;
  std::string known;
  for (const auto& entry : table) known += (known.empty() ? "" : ", ") + std::string(entry.first);
  n.fail("unknown " + std::string(what) + " \"" + s + "\" (" + known + ")");
}

constexpr std::array<std::pair<std::string_view, glm::vec2>, 9> kAnchors{{
    {"top-left", {0.0f, 0.0f}},
    {"top", {0.5f, 0.0f}},
    {"top-right", {1.0f, 0.0f}},
    {"left", {0.0f, 0.5f}},
    {"centre", {0.5f, 0.5f}},
    {"right", {1.0f, 0.5f}},
    {"bottom-left", {0.0f, 1.0f}},
    {"bottom", {0.5f, 1.0f}},
    {"bottom-right", {1.0f, 1.0f}},
}};
constexpr std::array<std::pair<std::string_view, glm::bvec2>, 3> kFills{{
    {"width", {true, false}},
    {"height", {false, true}},
    {"both", {true, true}},
}};
constexpr std::array<std::pair<std::string_view, Icon>, 21> kIcons{{
    {"none", Icon::None},   {"coin", Icon::Coin},     {"lock", Icon::Lock},   {"trophy", Icon::Trophy},
    {"flag", Icon::Flag},   {"clock", Icon::Clock},   {"stopwatch", Icon::Stopwatch},
    {"versus", Icon::Versus}, {"skull", Icon::Skull}, {"music", Icon::Music}, {"sound", Icon::Sound},
    {"gear", Icon::Gear},   {"car", Icon::Car},       {"play", Icon::Play},   {"pause", Icon::Pause},
    {"back", Icon::Back},   {"star", Icon::Star},     {"pad", Icon::Pad},     {"tilt", Icon::Tilt},
    {"wheel", Icon::Wheel}, {"stick", Icon::Stick},
}};
constexpr std::array<std::pair<std::string_view, TextStyle>, 4> kStyles{{
    {"body", TextStyle::Body}, {"small", TextStyle::Small}, {"title", TextStyle::Title}, {"huge", TextStyle::Huge}}};
constexpr std::array<std::pair<std::string_view, Align>, 3> kAligns{{
    {"left", Align::Left}, {"centre", Align::Center}, {"right", Align::Right}}};
constexpr std::array<std::pair<std::string_view, bool>, 2> kSides{{{"left", true}, {"right", false}}};

// These two lists and the kind's own list decide which keys a widget may hold. A newly read field
// must be added to one of them, or files that use it are rejected before it is read.
constexpr std::string_view kCommonFields = "name kind visible children";
constexpr std::string_view kPlacedFields = "anchor fill offset size color";

// Compares whole words in a space-separated list: with "anchor fill offset", the key "offset"
// matches but "off" does not. The last word has no space after it, so both cuts are clamped to the
// end of the list.
bool listed(std::string_view fields, std::string_view key) {
  while (!fields.empty()) {
    const std::size_t cut = std::min(fields.find(' '), fields.size());
    if (fields.substr(0, cut) == key) return true;
    fields.remove_prefix(std::min(cut + 1, fields.size()));
  }
  return false;
}

glm::vec4 colorNamed(const DataNode& n) {
  const std::string name = n.str();
  if (auto c = paletteColor(name)) return *c;
  n.fail("unknown colour \"" + name + "\"");
}

// Size is the one placement field that is always required. Colour may be left out only when the
// kind has a default, and that default must be a palette name because the lookup's result is used
// unchecked.
void readPlacement(const DataNode& n, const WidgetKind& kind, WidgetDef& w) {
  if (n.has("anchor")) w.anchor = named(n["anchor"], kAnchors, "anchor");
  if (n.has("fill")) w.fill = named(n["fill"], kFills, "fill");
  if (n.has("offset")) w.offset = n["offset"].vec2();
  w.size = n["size"].vec2();
  if (w.size.x < 0.0f || w.size.y < 0.0f) n["size"].fail("a size cannot be negative");
  if (n.has("color")) w.color = colorNamed(n["color"]);
  else if (!kind.defaultColor.empty()) w.color = *paletteColor(kind.defaultColor);
  else n.fail("missing \"color\": a " + std::string(kind.name) + " has no colour of its own");
}

// Runs for every kind without asking which fields apply, as readWidget has already refused those
// the kind does not list. Absent fields keep the defaults of WidgetDef.
void readKindFields(const DataNode& n, WidgetDef& w) {
  w.text = n.str("text", "");
  w.mouseText = n.str("mouseText", "");
  if (n.has("icon")) w.icon = named(n["icon"], kIcons, "icon");
  if (n.has("style")) w.style = named(n["style"], kStyles, "style");
  if (n.has("align")) w.align = named(n["align"], kAligns, "align");
  w.rounding = n.num("rounding", w.rounding);
  w.hold = n.boolean("hold", w.hold);
  w.interactable = n.boolean("interactable", w.interactable);
  if (n.has("range")) {
    w.range = n["range"].vec2();
    if (w.range.x >= w.range.y) n["range"].fail("the lower end must be below the upper");
  }
  // Checked after the range is known, and even when the file gives no value: a range that excludes
  // the default value needs an explicit one.
  w.value = n.num("value", w.value);
  if (w.value < w.range.x || w.value > w.range.y) n["value"].fail("outside the range");
  w.wholeNumbers = n.boolean("wholeNumbers", w.wholeNumbers);
  w.placeholder = n.str("placeholder", "");
  w.maxLength = n.integer("maxLength", w.maxLength);
  if (w.maxLength < 1) n["maxLength"].fail("at least 1 expected");
  w.sortOrder = n.integer("sortOrder", w.sortOrder);
  w.enabled = n.boolean("enabled", w.enabled);
  if (n.has("side")) w.pointsFromLeft = named(n["side"], kSides, "side");
}

// A pointer stands beside an earlier sibling button, sharing its anchor so that it follows it
// to whatever edge it is pinned to, its arrow touching the button's edge.
void placePointer(const DataNode& n, WidgetDef& w, const std::vector<WidgetDef>& before) {
  // Only siblings already read can be found, so in the file the button has to come before its
  // pointer.
  const std::string target = n["target"].str();
  const auto it = std::find_if(before.begin(), before.end(), [&](const WidgetDef& s) { return s.name == target; });
  if (it == before.end() || it->kind->name != "button")
    n["target"].fail("no button \"" + target + "\" before it among its siblings");
  if (it->fill.x || it->fill.y) n["target"].fail("a pointer's target must not fill its parent");
  w.anchor = it->anchor;
  w.size = {kPointerTag.x + kPointerArrow, kPointerTag.y};
  // The anchor term cancels the size difference, leaving dx to count from the button's left edge.
  // Say a 200 wide button is anchored right at offset -20, with a pointer 100 wide and a gap of
  // 10: from the left, dx is -110 and the offset is -20 - 100 - 110 = -230. The pointer then ends
  // at -230, 10 short of the button's left edge at -220.
  const float dx = w.pointsFromLeft ? -kPointerGap - w.size.x : it->size.x + kPointerGap;
  w.offset = it->offset + w.anchor * (w.size - it->size) + glm::vec2(dx, (it->size.y - w.size.y) * 0.5f);
}

std::vector<WidgetDef> readWidgets(const DataNode& list);

WidgetDef readWidget(const DataNode& n, const std::vector<WidgetDef>& before) {
  if (!n.j.is_object()) n.fail("expected an object");
  WidgetDef w;
  w.name = n["name"].str();
  if (w.name.empty() || w.name.find('/') != std::string::npos) n["name"].fail("a name is not empty and has no '/'");
  const std::string kindName = n["kind"].str();
  w.kind = findWidgetKind(kindName);
  if (!w.kind) n["kind"].fail("unknown kind \"" + kindName + "\" (" + widgetKindNames() + ")");
  // Done before any optional field is read, so a misspelt key is an error instead of a silently
  // kept default.
  for (const auto& [key, value] : n.j.items())
    if (!listed(kCommonFields, key) && !(w.kind->placed && listed(kPlacedFields, key)) &&
        !listed(w.kind->fields, key))
      n[key.c_str()].fail("no field \"" + key + "\" in a " + kindName);
  w.visible = n.boolean("visible", true);
  if (w.kind->placed) readPlacement(n, *w.kind, w);
  readKindFields(n, w);
  if (w.kind->name == "pointer") placePointer(n, w, before);
  if (n.has("children")) w.children = readWidgets(n["children"]);
  return w;
}

// The list built so far is handed to readWidget as the earlier siblings, and the new widget joins
// it only once complete.
std::vector<WidgetDef> readWidgets(const DataNode& list) {
  std::vector<WidgetDef> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DataNode n = list.at(i);
    out.push_back(readWidget(n, out));
    // Compares the newcomer with those before it, never with itself. Widgets under different
    // parents may share a name here.
    for (std::size_t k = 0; k + 1 < out.size(); ++k)
      if (out[k].name == out.back().name) n["name"].fail("\"" + out.back().name + "\" is used twice among siblings");
  }
  return out;
}

}  // namespace

ScreenDef parseScreen(const std::string& text, const std::string& sourceName) {
  const Json root = parseDataText(text, sourceName, kMaxDepth);
  const DataNode n{root, "", sourceName};
  if (!root.is_object()) n.fail("expected an object");
  for (const auto& [key, value] : root.items())
    if (key != "widgets") n[key.c_str()].fail("no field \"" + key + "\" in a screen");
  return ScreenDef{sourceName, readWidgets(n["widgets"])};
}

namespace {

// Every screen file the game ships, parsed once: they are the install's, and a race or a menu
// built again reads the same ones.
const std::map<std::string, ScreenDef, std::less<>>& shippedScreens() {
  // A static local is initialised once. If a file is broken the exception leaves it unset, and the
  // next call parses everything again.
  static const std::map<std::string, ScreenDef, std::less<>> screens = [] {
    std::map<std::string, ScreenDef, std::less<>> all;
    std::error_code ec;
    // With ec, a folder that cannot be opened yields an empty loop and is reported after it. The
    // key is the file name without its extension: race.json becomes "race".
    for (const auto& entry : std::filesystem::directory_iterator(screenFolder(), ec))
      if (entry.path().extension() == ".json")
        all.emplace(entry.path().stem().string(), parseScreen(readDataFile(entry.path().string()), entry.path().string()));
    if (ec) throw DataFileError(screenFolder() + ": cannot be read: " + ec.message());
    return all;
  }();
  return screens;
}

}  // namespace

// The reference stays valid until the program ends, since the map is never changed once built. The
// first call can also fail because of another screen's file.
const ScreenDef& loadScreen(std::string_view name) {
  const auto& all = shippedScreens();
  const auto it = all.find(name);
  if (it == all.end()) throw DataFileError(screenFolder() + "/" + std::string(name) + ".json: no such screen file");
  return it->second;
}

// Forces the parse of every file now, so that a broken one throws here and not when its screen is
// first wanted.
void checkScreenFiles() { shippedScreens(); }

}  // namespace dr
