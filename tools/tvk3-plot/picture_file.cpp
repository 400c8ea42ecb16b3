// Reading picture files as a stream of parser events: the outline (the root
// object, its "pictures" array, each picture's "actions" array) is followed
// level by level without being stored; only the action being read is built
// (action_builder.h), checked and prepared the moment it closes, handed to
// the sink and cleared for the next. Keys outside the outline are skipped.
// Messages name the file and the picture or, for the JSON itself, the line
// and column.
//
// The events come from RapidJSON's reader, iterative (nesting costs no
// stack), each string checked for UTF-8 as it arrives. Whatever RapidJSON
// refuses or cannot give exactly as nlohmann-json does (a syntax error, bytes
// that are not UTF-8, a number it would round otherwise, an escaped lone low
// surrogate) is handed to nlohmann's parser: it reads the
// bytes again from the start, passes over the events already delivered and
// goes on from there, so that every message and every number is nlohmann's.
// A pipe or a device cannot be read again: there nlohmann reads it all.
#include "picture_file.h"

#include <rapidjson/reader.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "action_builder.h"
#include "byte_stream.h"
#include "json_text.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

// What an open array or object outside an action is.
enum class level : std::uint8_t {
  root,      // the document's object
  pictures,  // its "pictures" array
  picture,   // one picture's object
  actions,   // the picture's "actions" array
  skipped,   // anything else, read over
};

// What the next value in the outline stands for.
enum class role : std::uint8_t { document, pictures, picture, actions, action, skipped };

bool is_key(const char* text, std::size_t length, std::string_view name) {
  return length == name.size() && std::memcmp(text, name.data(), length) == 0;
}

// The parser's events, whichever parser gives them.
class outline_reader {
 public:
  outline_reader(byte_stream& bytes, const std::string& name, picture_sink& sink)
      : m_bytes(bytes), m_prefix(name.empty() ? std::string() : name + ": "), m_sink(sink) {}

  // How far before the next byte a bracket is when its event comes: RapidJSON
  // tells of it before it takes the bracket, nlohmann after.
  void set_bracket_distance(std::uint64_t distance) { m_bracket_distance = distance; }

  void null() {
    if (m_action.building())
      m_action.null();
    else
      outline_scalar();
  }
  void boolean(bool value) {
    if (m_action.building())
      m_action.boolean(value);
    else
      outline_scalar();
  }
  void integer(std::int64_t value) {
    if (m_action.building())
      m_action.integer(value);
    else
      outline_scalar();
  }
  void unsigned_integer(std::uint64_t value) {
    if (m_action.building())
      m_action.unsigned_integer(value);
    else
      outline_scalar();
  }
  void floating(double value) {
    if (m_action.building())
      m_action.floating(value);
    else
      outline_scalar();
  }
  void string(const char* text, std::size_t length) {
    if (m_action.building())
      m_action.string(text, length);
    else
      outline_scalar();
  }

  void key(const char* name, std::size_t length) {
    if (m_action.building()) {
      m_action.key(name, length);
      return;
    }
    m_next_is_outline = false;
    if (m_levels.back() == level::root && is_key(name, length, "pictures")) {
      if (m_pictures_seen)
        throw usage_error{m_prefix + "the picture file holds \"pictures\" twice"};
      m_next_is_outline = true;
    } else if (m_levels.back() == level::picture && is_key(name, length, "actions")) {
      if (m_actions_seen) throw usage_error{picture_prefix() + ": \"actions\" is given twice"};
      m_next_is_outline = true;
    }
  }

  void open(bool object) {
    if (++m_depth > max_json_nesting)
      throw usage_error{m_bytes.place(m_bytes.consumed() - m_bracket_distance) +
                        ": nested more than " + std::to_string(max_json_nesting) + " levels deep"};
    if (m_action.building()) {
      m_action.open(object);
      return;
    }
    switch (next_role()) {
      case role::document:
        if (!object) throw not_a_picture_file();
        m_levels.push_back(level::root);
        return;
      case role::pictures:
        if (object) throw not_a_picture_file();
        m_pictures_seen = true;
        m_levels.push_back(level::pictures);
        return;
      case role::picture:
        ++m_picture;
        if (!object) throw usage_error{picture_prefix() + " is not an object"};
        m_action_number = 0;
        m_actions_seen = false;
        m_picture_prefix = picture_prefix();
        m_levels.push_back(level::picture);
        m_sink.begin_picture(m_picture);
        return;
      case role::actions:
        if (object) throw usage_error{picture_prefix() + ": \"actions\" is not an array"};
        m_actions_seen = true;
        m_levels.push_back(level::actions);
        return;
      case role::action:
        ++m_action_number;
        m_action.begin(object);
        return;
      case role::skipped:
        m_levels.push_back(level::skipped);
        return;
    }
  }

  void close() {
    --m_depth;
    if (m_action.building()) {
      if (m_action.close()) finish_action();
      return;
    }
    const level closed = m_levels.back();
    m_levels.pop_back();
    if (closed == level::picture) m_sink.end_picture(m_picture, m_action_number);
    m_next_is_outline = false;
  }

  // A syntax error `reason` at the byte at `offset`.
  [[noreturn]] void syntax_error(std::uint64_t offset, const std::string& reason) const {
    throw usage_error{m_bytes.place(offset) + ": " + reason};
  }

  // After the parse: the outline must have been complete.
  void finish() const {
    if (!m_pictures_seen) throw not_a_picture_file();
    if (m_picture == 0) throw usage_error{m_prefix + "the picture file holds no pictures"};
  }

 private:
  usage_error not_a_picture_file() const {
    return usage_error{m_prefix + "a picture file holds an object with a \"pictures\" array"};
  }
  std::string picture_prefix() const { return m_prefix + "picture " + std::to_string(m_picture); }

  role next_role() const {
    if (m_levels.empty()) return role::document;
    switch (m_levels.back()) {
      case level::root:
        return m_next_is_outline ? role::pictures : role::skipped;
      case level::pictures:
        return role::picture;
      case level::picture:
        return m_next_is_outline ? role::actions : role::skipped;
      case level::actions:
        return role::action;
      case level::skipped:
        break;
    }
    return role::skipped;
  }

  // A scalar where the outline is: refused unless it is read over.
  void outline_scalar() {
    switch (next_role()) {
      case role::document:
      case role::pictures:
        throw not_a_picture_file();
      case role::picture:
        ++m_picture;
        throw usage_error{picture_prefix() + " is not an object"};
      case role::actions:
        throw usage_error{picture_prefix() + ": \"actions\" is not an array"};
      case role::action:
        ++m_action_number;
        throw missing_op();
      case role::skipped:
        return;
    }
  }

  void finish_action() {
    const value_ref a = m_action.action();
    const auto op = a.find(field::op);
    if (!op || !op->is_string()) throw missing_op();
    prepare_action_into(m_prepared, a, action_place(m_picture_prefix, m_action_number),
                        m_action.streamed_points(), &m_renditions);
    m_sink.run(m_prepared);
  }
  usage_error missing_op() const {
    return usage_error{picture_prefix() + ": every action needs a string \"op\""};
  }

  byte_stream& m_bytes;
  const std::string m_prefix;  // "<file>: ", or nothing
  picture_sink& m_sink;
  std::uint64_t m_bracket_distance = 0;

  int m_depth = 0;                 // open arrays and objects, for the nesting limit
  std::vector<level> m_levels;     // the open outline levels
  bool m_next_is_outline = false;  // the key just read is "pictures" or "actions"
  bool m_pictures_seen = false;
  bool m_actions_seen = false;
  int m_picture = 0;         // the picture being read, from 1
  long m_action_number = 0;  // its action being read, from 1

  std::string m_picture_prefix;  // "<file>: picture P"
  action_builder m_action;       // the action being read
  prepared_action m_prepared;    // the action handed on last, its room reused
  rendition_memo m_renditions;   // the rendition of the action read last
};

// Whether the bytes of a string as RapidJSON gives it are UTF-8 as nlohmann
// takes it: well formed, no surrogates, nothing above U+10FFFF. Checking the
// string read is the same as checking the file's bytes: its escapes give
// well-formed UTF-8 but for a lone low surrogate (\uDC00 to \uDFFF), which
// nlohmann refuses too and which comes out as the bytes ED B0..BF.
bool rest_is_utf8(const unsigned char* p, const unsigned char* end) {
  while (p != end) {
    const unsigned char c = *p++;
    if (c < 0x80) continue;
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the byte after the first
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p < more || *p < low || *p > high) return false;
    for (int k = 1; k < more; ++k)
      if (p[k] < 0x80 || p[k] > 0xBF) return false;
    p += more;
  }
  return true;
}

// Most strings are ASCII: that much is looked at here.
inline bool is_utf8(const char* text, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* const end = p + length;
  while (p != end && *p < 0x80) ++p;
  return p == end || rest_is_utf8(p, end);
}

// RapidJSON's events to the reader. A handler that returns false stops the
// parse there; nlohmann goes on from that event.
class rapidjson_events {
 public:
  rapidjson_events(outline_reader& reader, byte_stream& bytes) : m_reader(reader), m_bytes(bytes) {
    const char point = *std::localeconv()->decimal_point;
    m_decimal_point = point != 0 ? point : '.';
  }
  std::uint64_t delivered() const { return m_delivered; }

  bool Null() { return done((m_reader.null(), true)); }
  bool Bool(bool b) { return done((m_reader.boolean(b), true)); }
  bool Int(int i) { return done((m_reader.integer(i), true)); }
  bool Uint(unsigned u) { return done((m_reader.unsigned_integer(u), true)); }
  bool Int64(std::int64_t i) { return done((m_reader.integer(i), true)); }
  bool Uint64(std::uint64_t u) { return done((m_reader.unsigned_integer(u), true)); }
  // RapidJSON's own double may differ from the C library's in its last bit:
  // the number is read again from its text, as nlohmann reads it.
  bool Double(double) {
    if (!m_bytes.number_before(m_number)) return false;
    if (m_decimal_point != '.')
      for (char& c : m_number)
        if (c == '.') c = m_decimal_point;
    char* end = nullptr;
    const double d = std::strtod(m_number.c_str(), &end);
    if (!std::isfinite(d)) return false;  // nlohmann's "number overflow"
    return done((m_reader.floating(d), true));
  }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (!is_utf8(text, length)) return false;
    return done((m_reader.string(text, length), true));
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (!is_utf8(text, length)) return false;
    return done((m_reader.key(text, length), true));
  }
  bool StartObject() { return done((m_reader.open(true), true)); }
  bool EndObject(rapidjson::SizeType) { return done((m_reader.close(), true)); }
  bool StartArray() { return done((m_reader.open(false), true)); }
  bool EndArray(rapidjson::SizeType) { return done((m_reader.close(), true)); }

 private:
  bool done(bool) {
    ++m_delivered;
    return true;
  }
  outline_reader& m_reader;
  byte_stream& m_bytes;
  std::uint64_t m_delivered = 0;
  std::string m_number;
  char m_decimal_point = '.';
};

// nlohmann's events to the reader, after the first `skip` of them (those
// RapidJSON delivered already).
class nlohmann_events {
 public:
  using json = nlohmann::json;
  nlohmann_events(outline_reader& reader, std::uint64_t skip) : m_reader(reader), m_skip(skip) {}

  bool null() { return pass() || (m_reader.null(), true); }
  bool boolean(bool value) { return pass() || (m_reader.boolean(value), true); }
  bool number_integer(json::number_integer_t value) {
    return pass() || (m_reader.integer(value), true);
  }
  bool number_unsigned(json::number_unsigned_t value) {
    return pass() || (m_reader.unsigned_integer(value), true);
  }
  bool number_float(json::number_float_t value, const json::string_t&) {
    return pass() || (m_reader.floating(value), true);
  }
  bool string(json::string_t& value) {
    return pass() || (m_reader.string(value.data(), value.size()), true);
  }
  bool binary(json::binary_t&) { return pass() || (m_reader.null(), true); }  // not in JSON text
  bool start_object(std::size_t) { return pass() || (m_reader.open(true), true); }
  bool start_array(std::size_t) { return pass() || (m_reader.open(false), true); }
  bool end_object() { return pass() || (m_reader.close(), true); }
  bool end_array() { return pass() || (m_reader.close(), true); }
  bool key(json::string_t& name) {
    return pass() || (m_reader.key(name.data(), name.size()), true);
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    // The parser counts the bytes it has read: the offending one is the last.
    m_reader.syntax_error(position > 0 ? position - 1 : 0, parser_reason(error.what()));
  }

 private:
  // True for an event already delivered.
  bool pass() {
    if (m_skip == 0) return false;
    --m_skip;
    return true;
  }
  outline_reader& m_reader;
  std::uint64_t m_skip;
};

void read_pictures(byte_stream& bytes, const std::string& name, picture_sink& sink,
                   json_parser parser) {
  outline_reader reader(bytes, name, sink);
  std::uint64_t delivered = 0;
  if (parser == json_parser::rapidjson && bytes.can_read_again()) {
    reader.set_bracket_distance(0);
    bytes.skip_bom();
    rapidjson_events events(reader, bytes);
    rapidjson::Reader rapid;
    // Strings are checked for UTF-8 as they arrive (is_utf8), not by the reader.
    const rapidjson::ParseResult result =
        rapid.Parse<rapidjson::kParseIterativeFlag>(bytes, events);
    // Both libraries end the text at a 0 byte outside a string, so a parse
    // that ends well ends where nlohmann's would.
    if (!result.IsError()) {
      reader.finish();
      return;
    }
    delivered = events.delivered();
    bytes.rewind();
  }
  reader.set_bracket_distance(1);
  nlohmann_events events(reader, delivered);
  parse_json_events(bytes, &events);
  reader.finish();
}

}  // namespace

void read_picture_file(const std::string& path, picture_sink& sink, json_parser parser) {
  byte_stream bytes = byte_stream::open_file(path);
  read_pictures(bytes, path, sink, parser);
}

void read_picture_text(std::string_view text, const std::string& name, picture_sink& sink,
                       json_parser parser) {
  byte_stream bytes = byte_stream::over_text(text, name);
  read_pictures(bytes, name, sink, parser);
}

}  // namespace tvk3_plot
