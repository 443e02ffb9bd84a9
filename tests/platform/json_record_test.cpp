/*
 * Checks that a JSON body is taken as a record only when it is one complete object whose asked-for
 * members are strings. Each row of a table goes through readJsonRecord and the result is compared
 * whole, so a refused body and a record with nothing in it count as different answers. Rows with
 * 100,000 nested brackets require a plain refusal of very deep input. The last two tests vary the
 * field list and go through readPromoRecord, which gives fixed fields instead of a map.
 */
#include "platform/json_record.h"

#include <gtest/gtest.h>

#include <string>

namespace dr {
namespace {

using Record = std::map<std::string, std::string>;

struct RecordCase {
  const char* name;
  std::string body;
  // nullopt means the body is refused; an empty Record means it was accepted but held none of the
  // asked fields, as with {}.
  std::optional<Record> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RecordCase's namespace.
// The name stands in for bodies that can run to hundreds of thousands of characters.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class JsonRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(JsonRecordTest, ReadsOnlyObjectsOfStringMembers) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(readJsonRecord(c.body, {"Name", "ImageURL"}), c.expected);
}

// Needs a depth of 2 or more: at 1 nothing follows "x": and the text is not JSON, and at 0 the
// subtraction wraps around. Depth 3 gives {"Name":"a","x":[[]]}, one object with two arrays
// inside.
std::string nested(std::size_t depth) {
  // depth 1 is the record itself; the rest are arrays under an extra member
  std::string s = R"({"Name":"a","x":)";
  s += std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    JsonBodies, JsonRecordTest,
    ::testing::Values(
        RecordCase{"Both", R"({"Name":"https://a.example/x","ImageURL":"https://a.example/i.png"})",
                   Record{{"Name", "https://a.example/x"}, {"ImageURL", "https://a.example/i.png"}}},
        RecordCase{"Spaced", " \n{ \"Name\" : \"n\" }\n ", Record{{"Name", "n"}}},
        RecordCase{"Empty", "{}", Record{}},
        RecordCase{"MissingName", R"({"ImageURL":"i"})", Record{{"ImageURL", "i"}}},
        RecordCase{"NamesAreCaseSensitive", R"({"name":"n","IMAGEURL":"i"})", Record{}},
        RecordCase{"ExtraMembersIgnored", R"({"Name":"n","n":3,"o":{"Name":5},"l":[1,{"k":null}],"b":true})",
                   Record{{"Name", "n"}}},
        RecordCase{"LastOfRepeatedWins", R"({"Name":"one","Name":"two"})", Record{{"Name", "two"}}},
        RecordCase{"EscapesDecoded", R"({"Name":"caf\u00e9 \"x\""})", Record{{"Name", "caf\xc3\xa9 \"x\""}}},
        RecordCase{"DepthAtLimit", nested(kJsonRecordMaxDepth), Record{{"Name", "a"}}},
        RecordCase{"DepthOverLimit", nested(kJsonRecordMaxDepth + 1), std::nullopt},
        RecordCase{"Array", R"([{"Name":"n"}])", std::nullopt},
        RecordCase{"Number", "42", std::nullopt},
        RecordCase{"String", R"("Name")", std::nullopt},
        RecordCase{"Null", "null", std::nullopt},
        RecordCase{"Nothing", "", std::nullopt},
        RecordCase{"Html", "<html>gone</html>", std::nullopt},
        RecordCase{"Truncated", R"({"Name":"n")", std::nullopt},
        RecordCase{"TrailingText", R"({"Name":"n"} {"Name":"m"})", std::nullopt},
        RecordCase{"NameNumber", R"({"Name":1})", std::nullopt},
        RecordCase{"NameNull", R"({"Name":null})", std::nullopt},
        RecordCase{"NameObject", R"({"Name":{"x":"y"}})", std::nullopt},
        RecordCase{"NameArray", R"({"Name":["a"]})", std::nullopt},
        RecordCase{"ImageBool", R"({"Name":"n","ImageURL":false})", std::nullopt},
        RecordCase{"BadUtf8", std::string("{\"Name\":\"\xff\xfe\"}"), std::nullopt},
        RecordCase{"DeepArray", std::string(100000, '['), std::nullopt},
        RecordCase{"DeepClosedArray", std::string(100000, '[') + std::string(100000, ']'), std::nullopt},
        RecordCase{"DeepInsideRecord", R"({"x":)" + std::string(100000, '['), std::nullopt},
        RecordCase{"DeepObjects", [] {
                     std::string s;
                     // Each turn opens one more object and the braces are all closed again below,
                     // so this is well-formed JSON that fails on its depth alone.
                     for (int i = 0; i < 100000; ++i) s += "{\"a\":";
                     return s + "1" + std::string(100000, '}');
                   }(),
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonRecord, OnlyTheAskedFieldsAreKeptAndChecked) {
  // "ImageURL" is not asked for here, so its type does not matter.
  EXPECT_EQ(readJsonRecord(R"({"Name":"n","ImageURL":7})", {"Name"}), (Record{{"Name", "n"}}));
  // Asking for no fields still yields a record, an empty one, because the body is a valid object.
  EXPECT_EQ(readJsonRecord(R"({"a":"1","b":"2"})", {}), Record{});
  EXPECT_EQ(readJsonRecord("[[[1]]]", {"Name"}, 2), std::nullopt);
}

TEST(JsonRecord, PromoRecordTellsAMissingNameFromAnEmptyOne) {
  auto full = readPromoRecord(R"({"Name":"https://a.example/x","ImageURL":"https://a.example/i.png"})");
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->hasName);
  EXPECT_EQ(full->Name, "https://a.example/x");
  EXPECT_EQ(full->ImageURL, "https://a.example/i.png");

  auto empty = readPromoRecord(R"({"Name":""})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->hasName);
  EXPECT_EQ(empty->Name, "");

  auto missing = readPromoRecord(R"({"ImageURL":"https://a.example/i.png"})");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->hasName);
  // Name is "" here just as in the empty case above, so hasName alone tells the two apart.
  EXPECT_EQ(missing->Name, "");

  EXPECT_FALSE(readPromoRecord(R"({"Name":42})"));
  EXPECT_FALSE(readPromoRecord(R"(["https://a.example/x"])"));
  EXPECT_FALSE(readPromoRecord(std::string(100000, '[')));
}

}  // namespace
}  // namespace dr
