// The model-file reader: nodes and iterators, property texts and sizes,
// compound strings, and the failures of load thrown as HT_Exception*.
#include "host/model_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model_test_support.h"

namespace {

// A printer entry with a property of every JSON kind, and an empty directory.
constexpr const char* entry_model = R"({
  "DPIA_directory": {
    "TVK3-11": {
      "descriptor": "BRELLAMOND|TVK3-11",
      "info": "ブレラモンド|大判プリンタ",
      "count": 42,
      "ratio": 0.5,
      "on": true,
      "nothing": null,
      "list": ["a", 7, "縦"]
    },
    "Empty": {}
  }
})";

// Each test writes a small JSON text to a file, loads it into a PM_Object and then asks for nodes
// or property texts by key. The helpers wrap the calls that hand out raw pointers or fill caller
// buffers, so a test compares plain vectors and strings. Because the base class checks that host
// blocks were given back, models and iterators sit in unique_ptr locals and are gone when the test
// body ends. The later groups check compound strings, and loads that must fail with a thrown
// HT_Exception* while leaving the object as it was.
class Model_File_Test : public Host_Leak_Check {
 protected:
  // The object loaded from text with the backslash separator.
  std::unique_ptr<PM_Object> loaded(const std::string& text, const char16_t* separator = u"\\") {
    auto model = std::make_unique<PM_Object>(HT_Smart_Pointer<HT_Error_Handler>());
    // The path returned by write_model is a temporary, but it lives until the end of this whole
    // statement, so the pointer from c_str() stays valid throughout load.
    model->load(write_model(text).c_str(), PM_File_Type_Model, separator);
    return model;
  }

  // Gathers the nodes directly under key. It returns a value, so it cannot use ASSERT; a null
  // iterator is recorded as a failure and an empty vector goes back, which is why callers assert
  // the size before indexing.
  static std::vector<PM_Node> children(const PM_Object& model, const char16_t* key) {
    std::vector<PM_Node> nodes;
    // newIterator hands over a raw pointer that the caller must delete, and it may be null.
    std::unique_ptr<PM_Iterator> it(model.newIterator(key, 1));
    if (!it) {
      ADD_FAILURE() << "no iterator for " << utf8(key);
      return nodes;
    }
    // One node is reused for the whole walk; push_back copies it before the next call overwrites
    // it.
    PM_Node node;
    while (it->nextNode(node)) nodes.push_back(node);
    return nodes;
  }

  // The property read the way the plotter definition reads it: its size,
  // then a buffer of that size and a terminator.
  static std::u16string read(const PM_Object& model, const char16_t* key) {
    // The size counts bytes of UTF-16 text without a terminator, so "42" gives 4.
    const long size = model.getPropertySize(key);
    // Half the byte count plus one unit for the terminator: 4 bytes make a buffer of 3 units. The
    // '#' filling makes a short or unterminated copy show up in the comparison.
    std::vector<char16_t> buffer(static_cast<std::size_t>(size) / 2 + 1, u'#');
    // The index -1 asks for the whole property instead of one array element. The two bytes added
    // to size make room for the terminator that the string built below relies on, so key must name
    // an existing property.
    EXPECT_TRUE(model.GetProperty(key, buffer.data(), size + 2, -1)) << utf8(key);
    return std::u16string(buffer.data());
  }
};

TEST_F(Model_File_Test, IteratorsWalkChildrenInFileOrder) {
  const auto model = loaded(entry_model);
  const std::vector<PM_Node> printers = children(*model, u"\\DPIA_directory");
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[0].name, u"TVK3-11");
  EXPECT_EQ(printers[0].type, PM_Node_Directory);
  EXPECT_EQ(printers[1].name, u"Empty");

  // Members keep the file's order (not sorted by name), properties are type 3.
  const std::vector<PM_Node> entry = children(*model, u"\\DPIA_directory\\TVK3-11");
  std::vector<std::u16string> names;
  for (const PM_Node& node : entry) {
    names.push_back(node.name.str());
    EXPECT_EQ(node.type, PM_Node_Property) << utf8(node.name);
  }
  // Sorting by name would put count before descriptor, so comparing the whole list catches a
  // reader that stores members in a sorted map.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"descriptor", u"info", u"count", u"ratio", u"on",
                                                u"nothing", u"list"}));

  // The root itself is a directory.
  const std::vector<PM_Node> top = children(*model, u"\\");
  // A lone separator is the one key here that may end in a separator; it names the root.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, u"DPIA_directory");
}

TEST_F(Model_File_Test, EmptyDirectoryHasNoFirstNode) {
  const auto model = loaded(entry_model);
  std::unique_ptr<PM_Iterator> it(model->newIterator(u"\\DPIA_directory\\Empty", 1));
  // An empty directory still yields an iterator. Null is kept for keys that name no directory, so
  // callers can tell the two apart.
  ASSERT_NE(it, nullptr);
  // Starting values that the file cannot supply, so a write to node by the failing nextNode would
  // be noticed.
  PM_Node node{u"untouched", 7};
  EXPECT_FALSE(it->nextNode(node));
  EXPECT_EQ(node.name, u"untouched");
  EXPECT_EQ(node.type, 7);
}

// Directories may mix properties and subdirectories, and the iterator returns both in file order.
// Code looking for a printer entry therefore has to check the type of the node and not take the
// first child as it comes.
TEST_F(Model_File_Test, FirstChildThatIsAPropertyHasType3) {
  const auto model = loaded(R"({"DPIA_directory": {"readme": "not a printer", "TVK3-11": {}}})");
  std::unique_ptr<PM_Iterator> it(model->newIterator(u"\\DPIA_directory", 1));
  ASSERT_NE(it, nullptr);
  PM_Node node;
  ASSERT_TRUE(it->nextNode(node));
  EXPECT_EQ(node.name, u"readme");
  EXPECT_EQ(node.type, PM_Node_Property);
}

TEST_F(Model_File_Test, NoIteratorForKeysThatNameNoDirectory) {
  const auto model = loaded(entry_model);
  // In turn: a property, a missing name, a trailing separator, a doubled separator and a null key.
  // The cast is needed because a bare nullptr has another type than the literals, and the list's
  // element type could not be deduced.
  for (const char16_t* key :
       {u"\\DPIA_directory\\TVK3-11\\descriptor", u"\\Missing", u"\\DPIA_directory\\",
        u"\\DPIA_directory\\\\TVK3-11", static_cast<const char16_t*>(nullptr)}) {
    std::unique_ptr<PM_Iterator> it(model->newIterator(key, 1));
    EXPECT_EQ(it, nullptr) << (key ? utf8(key) : "null");
  }
}

TEST_F(Model_File_Test, PropertyTextsAndSizes) {
  const auto model = loaded(entry_model);
  struct Case {
    const char16_t* key;
    std::u16string text;
  };
  // Values are rendered as text: true becomes 1, null becomes an empty text, and an array becomes
  // compact JSON without the blanks of the source. The list is thus 11 units, and its size 22
  // bytes.
  const Case cases[] = {
      {u"\\DPIA_directory\\TVK3-11\\descriptor", u"BRELLAMOND|TVK3-11"},
      {u"\\DPIA_directory\\TVK3-11\\info", u"ブレラモンド|大判プリンタ"},
      {u"\\DPIA_directory\\TVK3-11\\count", u"42"},
      {u"\\DPIA_directory\\TVK3-11\\ratio", u"0.5"},
      {u"\\DPIA_directory\\TVK3-11\\on", u"1"},
      {u"\\DPIA_directory\\TVK3-11\\nothing", u""},
      {u"\\DPIA_directory\\TVK3-11\\list", u"[\"a\",7,\"縦\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.key));
    // Bytes of UTF-16 text: the Japanese info is 13 units, 26 bytes (37 in UTF-8).
    EXPECT_EQ(model->getPropertySize(c.key), static_cast<long>(c.text.size() * 2));
    // The null property also passes through here: its size is 0, yet GetProperty must succeed and
    // write just the terminator.
    EXPECT_EQ(read(*model, c.key), c.text);
  }
}

TEST_F(Model_File_Test, PropertyReadIsCutToTheBufferAndKeepsWholeUnits) {
  const auto model = loaded(entry_model);
  const char16_t* key = u"\\DPIA_directory\\TVK3-11\\info";
  char16_t buffer[8];
  // The filling marks units that GetProperty did not write.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // 7 bytes: three whole units, no room for a terminator; the rest is untouched.
  ASSERT_TRUE(model->GetProperty(key, buffer, 7, -1));
  // The length is given because no terminator was written. 7 bytes hold 7 / 2 = 3 units, and the
  // fourth must still be '#'.
  EXPECT_EQ(std::u16string(buffer, 4), u"ブレラ#");
  // Exactly the text's size: the text and no terminator.
  char16_t exact[14];
  std::fill(std::begin(exact), std::end(exact), u'#');
  ASSERT_EQ(model->getPropertySize(key), 26);
  ASSERT_TRUE(model->GetProperty(key, exact, 26, -1));
  // 13 units of text fill the 26 bytes offered, so the fourteenth unit keeps its '#'.
  EXPECT_EQ(std::u16string(exact, 14), u"ブレラモンド|大判プリンタ#");
}

TEST_F(Model_File_Test, ArrayElementsByIndex) {
  const auto model = loaded(entry_model);
  const char16_t* key = u"\\DPIA_directory\\TVK3-11\\list";
  char16_t buffer[8] = {};
  // Index 2 is the third element, as counting starts at 0. A string element comes back bare,
  // without the quotes it has when the whole array is read.
  ASSERT_TRUE(model->GetProperty(key, buffer, sizeof buffer, 2));
  EXPECT_EQ(std::u16string(buffer), u"縦");
  ASSERT_TRUE(model->GetProperty(key, buffer, sizeof buffer, 1));
  EXPECT_EQ(std::u16string(buffer), u"7");
  // The list has three elements, so 3 is one past the end. Of the negative indexes, -1 means the
  // whole property and -2 is refused.
  EXPECT_FALSE(model->GetProperty(key, buffer, sizeof buffer, 3));
  EXPECT_FALSE(model->GetProperty(key, buffer, sizeof buffer, -2));
  // A property that is no array has no elements.
  EXPECT_FALSE(model->GetProperty(u"\\DPIA_directory\\TVK3-11\\count", buffer, sizeof buffer, 0));
}

TEST_F(Model_File_Test, MissingPropertiesAndDirectoriesReadAsNothing) {
  const auto model = loaded(entry_model);
  // In turn: a missing member, a directory, a name below a property, and a key without the leading
  // separator.
  for (const char16_t* key :
       {u"\\DPIA_directory\\TVK3-11\\missing", u"\\DPIA_directory\\TVK3-11",
        u"\\DPIA_directory\\TVK3-11\\descriptor\\deeper", u"DPIA_directory\\nothing"}) {
    SCOPED_TRACE(utf8(key));
    // Size 0 alone does not prove absence, since a null property has it too; the result of
    // GetProperty tells them apart.
    EXPECT_EQ(model->getPropertySize(key), 0);
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_FALSE(model->GetProperty(key, buffer, sizeof buffer, -1));
    EXPECT_EQ(buffer[0], u'#');
  }
  // The property exists here, so it is the null buffer that makes the call fail.
  EXPECT_FALSE(model->GetProperty(u"\\DPIA_directory\\TVK3-11\\count", nullptr, 8, -1));
}

TEST_F(Model_File_Test, KeysUseTheSeparatorGivenToLoad) {
  const auto model = loaded(entry_model, u"/");
  EXPECT_EQ(read(*model, u"/DPIA_directory/TVK3-11/descriptor"), u"BRELLAMOND|TVK3-11");
  // The separator belongs to the loaded object, so a key written with another one finds nothing
  // and reads as missing.
  EXPECT_EQ(model->getPropertySize(u"\\DPIA_directory\\TVK3-11\\descriptor"), 0);
}

TEST_F(Model_File_Test, JapaneseFileNameAndByteOrderMark) {
  PM_Object model{HT_Smart_Pointer<HT_Error_Handler>()};
  const std::u16string path =
      write_model(std::string("\xEF\xBB\xBF") + entry_model, u"モデル_縦.DRC");
  model.load(path.c_str(), PM_File_Type_Model, u"\\");
  EXPECT_EQ(read(model, u"\\DPIA_directory\\TVK3-11\\count"), u"42");
}

TEST(Compound_String, SplitsAtTheFirstSeparator) {
  struct Case {
    const char16_t* compound;
    bool split;
    std::u16string first, second;
  };
  // An empty half still counts as a split and overwrites the old text, as in "family|". Without a
  // separator, or with a null text, the result is false and both outputs keep what they held.
  const Case cases[] = {
      {u"BRELLAMOND|TVK3-11", true, u"BRELLAMOND", u"TVK3-11"},
      {u"ブレラモンド|大判プリンタ", true, u"ブレラモンド", u"大判プリンタ"},
      {u"family|", true, u"family", u""},
      {u"|model", true, u"", u"model"},
      {u"a|b|c", true, u"a", u"b|c"},
      {u"no separator", false, u"old1", u"old2"},
      {u"", false, u"old1", u"old2"},
      {nullptr, false, u"old1", u"old2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compound ? utf8(c.compound) : "null");
    HT_String first(u"old1"), second(u"old2");
    EXPECT_EQ(extract_compound_str_ex(c.compound, first, second), c.split);
    EXPECT_EQ(first.str(), c.first);
    EXPECT_EQ(second.str(), c.second);
  }
}

// --- Load failures ----------------------------------------------------------------

class Model_File_Load_Failure : public Host_Leak_Check {
 protected:
  // The exception of loading path, checked for the host's fields.
  static std::unique_ptr<HT_Exception> load_failure(const std::u16string& path,
                                                    int file_type = PM_File_Type_Model) {
    // The model is local and is destroyed on return, while the exception is owned by the caller
    // and outlives it.
    PM_Object model{HT_Smart_Pointer<HT_Error_Handler>()};
    auto error = thrown_by([&] { model.load(path.c_str(), file_type, u"\\"); });
    // Null means that the load succeeded; the depth test uses this to show that a file is
    // accepted.
    if (error) {
      EXPECT_EQ(error->module(), nullptr);
      EXPECT_EQ(error->code(), 0);
      EXPECT_EQ(std::u16string(error->where()), u"PM_Object::load");
    }
    return error;
  }
};

TEST_F(Model_File_Load_Failure, SyntaxErrorsNameFileLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    std::u16string place;  // ":line:column: " after the path
    std::u16string message_part;
  };
  const Case cases[] = {
      {"bad literal", "{\n  \"a\": 1,\n  \"b\": x\n}", u":3:8: ", u"syntax error"},
      // The column counts characters, not bytes: 縦 is three bytes.
      {"after Japanese", "{\n  \"縦\": x\n}", u":2:8: ", u"syntax error"},
      // A token's place is where it ends: the string "b" after the missing comma.
      {"missing comma", "{\"a\": 1\n \"b\": 2}", u":2:4: ", u"syntax error"},
      {"empty file", "", u":1:1: ", u"unexpected end of input"},
      {"unterminated", "{\"a\": [1, 2", u":1:12: ", u"unexpected end of input"},
      {"bad UTF-8", "{\"a\": \"\xC3(\"}", u":1:9: ", u"UTF-8"},
      // A number beyond the range of a double is refused where it ends.
      {"number overflow", "{\"a\": 1e400}", u":1:11: ", u"number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = write_model(c.text);
    const auto error = load_failure(path);
    ASSERT_NE(error, nullptr);
    const std::u16string what = error->what_text();
    // rfind with position 0 tries the start of the text alone, so this is a prefix test.
    EXPECT_EQ(what.rfind(path + c.place, 0), 0u) << utf8(what);
    EXPECT_NE(what.find(c.message_part), std::u16string::npos) << utf8(what);
  }
}

TEST_F(Model_File_Load_Failure, FilesThatAreNoModelFile) {
  struct Case {
    const char* name;
    std::u16string path;
    int file_type;
    std::u16string what_end;
  };
  // The valid file serves two cases: its path with a suffix names no file, and with type 4 it is
  // refused although its content is good.
  const std::u16string good = write_model(entry_model, u"good.DRC");
  // An object and 64 arrays: 65 levels.
  const std::string deep = "{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}";
  const Case cases[] = {
      {"missing file", good + u".missing", PM_File_Type_Model,
       u".missing: cannot open the model file"},
      {"wrong file type", good, 4, u"good.DRC: file type 4 is not a model file (type 5)"},
      {"array at the top", write_model("[1, 2]", u"array.DRC"), PM_File_Type_Model,
       u"array.DRC: a model file holds one JSON object"},
      {"nested too deep", write_model(deep, u"deep.DRC"), PM_File_Type_Model,
       u"deep.DRC: nested more than 64 levels deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = load_failure(c.path, c.file_type);
    ASSERT_NE(error, nullptr);
    const std::u16string what = error->what_text();
    // The message must start with the path up to its last dot; the ending checked next supplies
    // the rest. For the missing file the cut falls before ".missing", otherwise before ".DRC".
    EXPECT_EQ(what.find(c.path.substr(0, c.path.rfind(u'.'))), 0u) << utf8(what);
    EXPECT_TRUE(what.ends_with(c.what_end)) << utf8(what);
  }
  // 64 levels are fine.
  const std::string deepest = "{\"a\": " + std::string(63, '[') + std::string(63, ']') + "}";
  // The outer object counts as a level: 1 + 63 arrays reach the limit of 64, and one more array is
  // refused.
  EXPECT_TRUE(load_failure(write_model(deepest, u"deepest.DRC")) == nullptr);
}

TEST_F(Model_File_Load_Failure, TextAlreadyReadIsCheckedAsAFileIs) {
  PM_Object model{HT_Smart_Pointer<HT_Error_Handler>()};
  // The name passed with the text serves to label messages, as the failure below shows.
  model.load_text(entry_model, u"text.DRC", u"\\");
  EXPECT_GT(model.getPropertySize(u"\\DPIA_directory\\TVK3-11\\descriptor"), 0);
  const std::string deep = "{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}";
  const auto error = thrown_by([&] { model.load_text(deep, u"text.DRC", u"\\"); });
  ASSERT_NE(error, nullptr);
  // A failure in load_text carries the same origin as one in load, so handlers need not
  // distinguish them.
  EXPECT_EQ(std::u16string(error->where()), u"PM_Object::load");
  EXPECT_EQ(std::u16string(error->what_text()), u"text.DRC: nested more than 64 levels deep");
  // What was loaded before stays.
  EXPECT_GT(model.getPropertySize(u"\\DPIA_directory\\TVK3-11\\descriptor"), 0);
}

TEST_F(Model_File_Load_Failure, FailedLoadKeepsWhatWasLoaded) {
  PM_Object model{HT_Smart_Pointer<HT_Error_Handler>()};
  model.load(write_model(entry_model, u"good.DRC").c_str(), PM_File_Type_Model, u"\\");
  const std::u16string bad = write_model("{\"DPIA_directory\": ", u"bad.DRC");
  // The failing call also passes another separator, so the test would notice if either the content
  // or the separator were replaced before parsing had succeeded.
  EXPECT_NE(thrown_by([&] { model.load(bad.c_str(), PM_File_Type_Model, u"/"); }), nullptr);
  // Still the first file, and still the backslash separator.
  EXPECT_EQ(model.getPropertySize(u"\\DPIA_directory\\TVK3-11\\count"), 4);
}

}  // namespace
