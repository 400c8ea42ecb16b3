// The model-file reader: the file is read whole, checked with a SAX pass that
// gives the position of a syntax error, then parsed keeping the file's order
// of members and turned into a tree of named entries with UTF-16 texts.
#include "host/model_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace {

using json = nlohmann::ordered_json;

// Fills a tree of named entries from JSON text and answers key lookups on it. load reads a file
// and load_text takes the text as given; both pass it through PM_Check_Model_Text and then fill,
// which parses it again and builds the entries. Problems found on the way are thrown through fail
// with the path in the message where there is one. newIterator, getPropertySize and GetProperty
// all start from find, which walks the tree from m_root, an empty directory until a load succeeds.
std::u16string path_text(const char16_t* path) {
  return path != nullptr && *path != u'\0' ? std::u16string(path) : std::u16string(u"(no path)");
}

// Throws a pointer to a new HT_Exception, so a handler has to catch it by pointer. Since it never
// returns, the cases in PM_Check_Model_Text need no break after it.
[[noreturn]] void fail(const char16_t* where, const std::u16string& what) {
  throw new HT_Exception(nullptr, 0, where, what.c_str(), nullptr);
}

std::string read_file(const char16_t* path, const char16_t* where) {
  if (path == nullptr || *path == u'\0') fail(where, u"model file: no path given");
  std::FILE* file = platform::open_file_for_reading(path);
  if (file == nullptr) fail(where, path_text(path) + u": cannot open the model file");
  std::string bytes;
  char chunk[16384];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  // fread gives 0 both at the end of the file and on an error, so ferror tells them apart; it must
  // be asked before fclose ends the stream.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) fail(where, path_text(path) + u": cannot read the model file");
  return bytes;
}

// Line and column (both from 1, the column in characters) of byte offset.
std::pair<std::size_t, std::size_t> line_and_column(const std::string& text, std::size_t offset) {
  // Clamped so that the count and the loop below stay inside the text.
  offset = std::min(offset, text.size());
  const std::size_t line =
      1 + static_cast<std::size_t>(
              std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  // The search starts one byte before offset, so a line break that is itself the offending byte
  // belongs to the line it ends. Offset 0 is handled apart because offset - 1 would wrap. In "{\n
  // x" with offset 4, the line is 2, start is 2 and the column comes out as 3.
  const std::size_t newline = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
  const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
  std::size_t column = 1;
  for (std::size_t i = start; i < offset; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;  // not a continuation byte
  }
  return {line, column};
}

// The parser's message without "[json.exception.parse_error.101] parse error
// at line L, column C: ", which the caller gives in its own form.
std::string parser_message(const std::string& what) {
  // The exception's name has an underscore, "parse_error", so this finds the phrase after the
  // bracket, and the next ": " ends the position.
  const std::size_t at = what.find("parse error");
  if (at != std::string::npos) {
    const std::size_t colon = what.find(": ", at);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  // Other errors, such as a number out of range, carry no position; only their bracketed name is
  // cut off.
  const std::size_t bracket = what.find("] ");
  return bracket != std::string::npos ? what.substr(bracket + 2) : what;
}

// Accepts one JSON object nested at most PM_Max_Nesting levels deep and keeps
// the first problem it meets.
class Checking_Sax {
 public:
  enum class Problem { none, syntax, not_an_object, too_deep };

  bool null() { return value(); }
  bool boolean(bool) { return value(); }
  bool number_integer(json::number_integer_t) { return value(); }
  bool number_unsigned(json::number_unsigned_t) { return value(); }
  bool number_float(json::number_float_t, const json::string_t&) { return value(); }
  bool string(json::string_t&) { return value(); }
  bool binary(json::binary_t&) { return value(); }
  bool start_object(std::size_t) { return open(true); }
  bool key(json::string_t&) { return true; }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return close(); }
  // Returning false ends the parse, so the first syntax error is the one reported.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    problem = Problem::syntax;
    error_position = position;
    error_message = parser_message(error.what());
    return false;
  }

  Problem problem = Problem::none;
  std::size_t error_position = 0;
  std::string error_message;

 private:
  // A plain value is accepted only inside an object or array; at depth 0 it would be the whole
  // document, and false stops the parse there.
  bool value() {
    if (m_depth == 0) problem = Problem::not_an_object;
    return m_depth != 0;
  }
  bool open(bool object) {
    if (m_depth == 0 && !object) {
      problem = Problem::not_an_object;
      return false;
    }
    // Counted before the comparison: level PM_Max_Nesting is still accepted and the next one
    // refused. This limit also bounds the recursion in build_directory.
    if (++m_depth > PM_Max_Nesting) {
      problem = Problem::too_deep;
      return false;
    }
    return true;
  }
  bool close() {
    --m_depth;
    return true;
  }
  int m_depth = 0;
};

HT_String number_text(long long value) {
  return HT_String(platform::from_utf8(std::to_string(value)));
}

// The text a property presents (see the header).
HT_String property_text(const json& value) {
  if (value.is_string()) return HT_String(platform::from_utf8(value.get_ref<const std::string&>()));
  if (value.is_boolean()) return HT_String(value.get<bool>() ? u"1" : u"0");
  if (value.is_null()) return HT_String();
  return HT_String(platform::from_utf8(value.dump()));
}

}  // namespace

std::string PM_Read_Model_Text(const char16_t* path, const char16_t* where) {
  return PM_Check_Model_Text(read_file(path, where), path, where);
}

std::string PM_Check_Model_Text(std::string text, const char16_t* path, const char16_t* where) {
  Checking_Sax sax;
  // The returned flag is not needed, because each callback that stops the parse has set
  // sax.problem first.
  json::sax_parse(text, &sax);
  switch (sax.problem) {
    case Checking_Sax::Problem::none:
      break;
    case Checking_Sax::Problem::syntax: {
      // The parser counts the bytes it has read: the offending one is the last.
      const std::size_t offset = sax.error_position > 0 ? sax.error_position - 1 : 0;
      const auto [line, column] = line_and_column(text, offset);
      fail(where, path_text(path) + u":" + number_text(static_cast<long long>(line)).str() + u":" +
                      number_text(static_cast<long long>(column)).str() + u": " +
                      platform::from_utf8(sax.error_message));
    }
    case Checking_Sax::Problem::not_an_object:
      fail(where, path_text(path) + u": a model file holds one JSON object");
    case Checking_Sax::Problem::too_deep:
      fail(where, path_text(path) + u": nested more than " + number_text(PM_Max_Nesting).str() +
                      u" levels deep");
  }
  return text;
}

PM_Iterator::PM_Iterator(std::vector<PM_Node> children) : m_children(std::move(children)) {}
PM_Iterator::~PM_Iterator() = default;

// Hands out a copy of each child once, in file order. At the end it returns false and leaves node
// as it was.
bool PM_Iterator::nextNode(PM_Node& node) {
  if (m_next >= m_children.size()) return false;
  node = m_children[m_next++];
  return true;
}

namespace {

// Objects become directories by recursion and everything else becomes a property. The text must
// have passed Checking_Sax, which guarantees an object at the root and a limited depth.
template <class Entry>
void build_directory(const json& object, Entry& directory) {
  directory.type = PM_Node_Directory;
  for (auto member = object.begin(); member != object.end(); ++member) {
    Entry child;
    child.name = HT_String(platform::from_utf8(member.key()));
    const json& value = member.value();
    if (value.is_object()) {
      build_directory(value, child);
    } else {
      child.type = PM_Node_Property;
      child.text = property_text(value);
      // An array keeps its whole text and also one text per element. Objects inside an array stay
      // JSON text and cannot be reached by a key.
      if (value.is_array()) {
        for (const json& element : value) child.elements.push_back(property_text(element));
      }
    }
    directory.children.push_back(std::move(child));
  }
}

}  // namespace

PM_Object::PM_Object(const HT_Smart_Pointer<HT_Error_Handler>& handler) : m_error_handler(handler) {
  m_root.type = PM_Node_Directory;
}

PM_Object::~PM_Object() = default;

void PM_Object::load(const char16_t* path, int file_type, const char16_t* key_separator) {
  static constexpr const char16_t* where = u"PM_Object::load";
  // Refused before the file is opened, so a wrong type is reported even when the path is bad too.
  if (file_type != PM_File_Type_Model) {
    fail(where, path_text(path) + u": file type " + number_text(file_type).str() +
                    u" is not a model file (type " + number_text(PM_File_Type_Model).str() + u")");
  }
  fill(PM_Read_Model_Text(path, where), key_separator);
}

void PM_Object::load_text(std::string text, const char16_t* path, const char16_t* key_separator) {
  fill(PM_Check_Model_Text(std::move(text), path, u"PM_Object::load"), key_separator);
}

void PM_Object::fill(const std::string& checked_text, const char16_t* key_separator) {
  // Built aside and moved in last, so an exception while parsing or building leaves the former
  // tree and separator in place.
  Entry root;
  build_directory(json::parse(checked_text), root);
  m_root = std::move(root);
  // Only the first character of the separator counts; null or an empty string selects the
  // backslash.
  m_separator = key_separator != nullptr && *key_separator != u'\0' ? *key_separator : u'\\';
}

// Returns a pointer into m_root, which the next fill makes invalid. One leading separator is
// optional, and an empty key or a lone separator means the root. With a backslash, "\a\b" looks up
// "a" in the root and then "b" in that entry.
const PM_Object::Entry* PM_Object::find(const char16_t* key) const {
  if (key == nullptr) return nullptr;
  std::u16string_view rest(key);
  if (!rest.empty() && rest.front() == m_separator) rest.remove_prefix(1);
  const Entry* at = &m_root;
  while (!rest.empty()) {
    const std::size_t end = rest.find(m_separator);
    const std::u16string_view name = rest.substr(0, end);
    // An empty name comes from two separators in a row. The type test rejects a key that goes on
    // below a property.
    if (name.empty() || at->type != PM_Node_Directory) return nullptr;
    const auto child = std::find_if(at->children.begin(), at->children.end(), [&](const Entry& e) {
      return std::u16string_view(e.name) == name;
    });
    if (child == at->children.end()) return nullptr;
    at = &*child;
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
    if (rest.empty()) return nullptr;  // a key does not end with the separator
  }
  return at;
}

// The iterator owns copies of the names and types, so it stays usable after another load, and the
// caller owns the iterator. Null stands for an unknown key, a property or a lack of memory alike.
PM_Iterator* PM_Object::newIterator(const char16_t* key, int) const {
  const Entry* directory = find(key);
  if (directory == nullptr || directory->type != PM_Node_Directory) return nullptr;
  try {
    std::vector<PM_Node> children;
    children.reserve(directory->children.size());
    for (const Entry& child : directory->children)
      children.push_back(PM_Node{child.name, child.type});
    return new (std::nothrow) PM_Iterator(std::move(children));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Size in bytes without a terminator: "A4" gives 4. An empty text and a missing property both give
// 0.
long PM_Object::getPropertySize(const char16_t* key) const {
  const Entry* property = find(key);
  if (property == nullptr || property->type != PM_Node_Property) return 0;
  return static_cast<long>(property->text.length() * sizeof(char16_t));
}

bool PM_Object::GetProperty(const char16_t* key, void* buffer, long size, int index) const {
  const Entry* property = find(key);
  if (property == nullptr || property->type != PM_Node_Property || buffer == nullptr || size < 0) {
    return false;
  }
  const HT_String* text = nullptr;
  // Index -1 selects the whole text and 0 upwards an array element. A property that is not an
  // array has no elements, so index 0 fails on it.
  if (index == -1) {
    text = &property->text;
  } else if (index >= 0 && static_cast<std::size_t>(index) < property->elements.size()) {
    text = &property->elements[static_cast<std::size_t>(index)];
  } else {
    return false;
  }
  // Whole UTF-16 units only: a size of 7 bytes has room for 3. A longer text is cut and the call
  // still succeeds.
  const std::size_t room = static_cast<std::size_t>(size) / sizeof(char16_t);
  const std::size_t units = std::min(text->length(), room);
  auto* out = static_cast<unsigned char*>(buffer);
  std::memcpy(out, text->c_str(), units * sizeof(char16_t));
  // The terminator is written only if a unit is left over. "A4" in 6 bytes gets one, in 4 bytes it
  // does not. Copying by bytes lets the buffer have any alignment.
  if (units < room) {
    const char16_t terminator = u'\0';
    std::memcpy(out + units * sizeof(char16_t), &terminator, sizeof terminator);
  }
  return true;
}

bool extract_compound_str_ex(const char16_t* compound, HT_String& first, HT_String& second) {
  if (compound == nullptr) return false;
  const std::u16string_view text(compound);
  // Splits at the first bar, so "a|b|c" gives "a" and "b|c". Without a bar both outputs keep their
  // values.
  const std::size_t bar = text.find(u'|');
  if (bar == std::u16string_view::npos) return false;
  first = HT_String(text.substr(0, bar));
  second = HT_String(text.substr(bar + 1));
  return true;
}
