// Reading JSON files: a checking pass finds the first problem and where it
// is, so that the parse that builds the tree cannot fail.
#include "json_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

// Accepts any JSON value nested at most max_json_nesting levels deep and
// keeps the first problem it meets.
class checking_sax {
 public:
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return open(); }
  bool key(json::string_t&) { return true; }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    syntax = true;
    error_position = position;
    reason = parser_reason(error.what());
    return false;
  }

  bool syntax = false;
  bool too_deep = false;
  std::size_t error_position = 0;
  std::string reason;

 private:
  bool open() {
    too_deep = ++m_depth > max_json_nesting;
    return !too_deep;
  }
  bool close() {
    --m_depth;
    return true;
  }
  int m_depth = 0;
};

// The offset of the bracket that opens level max_json_nesting + 1. The text
// up to it is valid JSON (the checking pass got there), so counting brackets
// outside strings finds it.
std::size_t too_deep_offset(const std::string& text) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_json_nesting) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// "<what>:<line>:<column>" of a byte offset (line and column from 1).
std::string place(const std::string& text, const std::string& what, std::size_t offset) {
  std::size_t line = 1, column = 1;
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return what + ":" + std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

std::string parser_reason(const std::string& what) {
  const std::size_t at = what.find("parse error");
  if (at != std::string::npos) {
    const std::size_t colon = what.find(": ", at);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  const std::size_t bracket = what.find("] ");
  return bracket != std::string::npos ? what.substr(bracket + 2) : what;
}

std::string read_whole_file(const std::string& path) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      platform::open_file_for_reading(platform::from_utf8(path)), &std::fclose);
  const auto failed = [&path](int error) {
    return usage_error{"cannot read " + path +
                       (error != 0 ? ": " + std::string(std::strerror(error)) : "")};
  };
  if (!file) throw failed(errno);
  std::string text;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, n);
  if (std::ferror(file.get())) throw failed(errno);
  return text;
}

json parse_json_text(const std::string& text, const std::string& what) {
  checking_sax sax;
  json::sax_parse(text, &sax);
  if (sax.syntax) {
    // The parser counts the bytes it has read: the offending one is the last.
    const std::size_t offset = sax.error_position > 0 ? sax.error_position - 1 : 0;
    throw usage_error{place(text, what, offset) + ": " + sax.reason};
  }
  if (sax.too_deep)
    throw usage_error{place(text, what, too_deep_offset(text)) + ": nested more than " +
                      std::to_string(max_json_nesting) + " levels deep"};
  return json::parse(text);
}

}  // namespace tvk3_plot
