// The bytes of a picture file as the streaming JSON readers pull them: a file
// read in fixed chunks (so that memory does not grow with the file) or a text
// already in memory, handed out a chunk at a time, with the count of bytes
// handed out for messages. A regular file or a text can be read again from
// its start; a pipe or a device cannot.
// Not thread-safe; one reader at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tvk3_plot {

class byte_stream {
 public:
  // Opens the file; throws usage_error "cannot read <path>: <reason>".
  static byte_stream open_file(const std::string& path);
  // The text stays owned by the caller and must outlive the stream.
  static byte_stream over_text(std::string_view text, const std::string& name);

  byte_stream(byte_stream&&) noexcept = default;
  byte_stream& operator=(byte_stream&&) noexcept = default;
  ~byte_stream();

  const std::string& name() const { return m_name; }
  // Whether the bytes can be read again from the start (rewind).
  bool can_read_again() const { return m_rereadable; }
  // Goes back to the first byte. REQUIRES: can_read_again().
  void rewind();

  // How many bytes have been handed out so far.
  std::uint64_t consumed() const {
    const char* next = m_reader ? m_reader->m_next : m_next;
    return m_base + static_cast<std::uint64_t>(next - m_data);
  }
  // "<name>:<line>:<column>" of a byte already handed out (line and column
  // from 1); the file is read again from its start to count the lines.
  std::string place(std::uint64_t offset) const;

  // --- The stream as RapidJSON's reader takes it (its stream concept) ---
  // Peek gives the next byte, and 0 at the end (the window on the chunk ends
  // in a 0); a 0 byte in the middle looks the same, and nlohmann too takes a
  // 0 byte outside a string for the end.
  using Ch = char;
  Ch Peek() const { return *m_next; }
  Ch Take() {
    const Ch c = *m_next;
    if (m_next != m_limit && ++m_next == m_limit) next_chunk();
    return c;
  }
  std::size_t Tell() const { return static_cast<std::size_t>(consumed()); }
  // Writing is not part of reading; RapidJSON asks for these only in place.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

  // Passes over a byte order mark at the very start (EF BB BF), which
  // RapidJSON does not; a mark cut short is left for the parser to refuse.
  void skip_bom();
  // The text of the number that ends at the byte handed out last, when the
  // bytes before it are still held (the chunk before is kept in part);
  // false when the number reaches further back.
  bool number_before(std::string& text) const;

  // --- The bytes as nlohmann's parser pulls them, one call per byte ---
  // The input holds its own window on the current chunk, so that a byte
  // costs a compare and a load; only at the end of the window does it go to
  // the stream, which then learns where the input is (the parser keeps its
  // own copy of it) and so can count the bytes handed out while it runs.
  class input {
   public:
    using char_type = char;
    explicit input(byte_stream& stream) : m_stream(&stream) {}
    input(input&& other) noexcept = default;
    input(const input&) = delete;
    input& operator=(const input&) = delete;
    input& operator=(input&&) = delete;
    // The stream takes the place of the input back.
    ~input() {
      if (m_stream->m_reader == this) m_stream->take_back(*this);
    }
    std::char_traits<char>::int_type get_character() {
      if (m_next != m_limit) return std::char_traits<char>::to_int_type(*m_next++);
      return m_stream->next_window(*this);
    }

   private:
    friend class byte_stream;
    byte_stream* m_stream;
    const char* m_next = nullptr;  // empty until the first byte is asked for
    const char* m_limit = nullptr;
  };

 private:
  byte_stream() = default;
  void start();
  // The window is used up: the next chunk, read from the file or copied
  // from the text, with the end of this one kept before it. Throws
  // usage_error when the read fails.
  void next_chunk();
  // The input's window is used up: the next chunk when needed, the input's
  // new window and its first byte; eof at the end of the stream.
  std::char_traits<char>::int_type next_window(input& in);
  void take_back(const input& in) {
    m_next = in.m_next;
    m_reader = nullptr;
  }

  std::string m_name;
  std::string m_path;  // empty for a text in memory
  std::string_view m_text;
  std::size_t m_text_given = 0;  // bytes of the text copied into chunks
  bool m_rereadable = false;
  bool m_exhausted = false;  // the file or text has nothing more
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
  std::vector<char> m_buffer;       // the end of the chunk before, the chunk and a 0
  const char* m_kept = nullptr;     // where the bytes kept from the chunk before begin
  char* m_data = nullptr;           // the current chunk
  const char* m_next = nullptr;     // its next byte to hand out
  const char* m_limit = nullptr;    // its end
  std::uint64_t m_base = 0;         // offset of m_data[0] in the stream
  const input* m_reader = nullptr;  // the input being read, which holds the place
};

// Runs nlohmann's parser over the stream, its events going to `events`
// (nlohmann's SAX interface); returns what the parser returns.
template <class Events>
bool parse_json_events(byte_stream& bytes, Events* events) {
  return nlohmann::detail::parser<nlohmann::json, byte_stream::input>(byte_stream::input(bytes))
      .sax_parse(events, true);
}

}  // namespace tvk3_plot
