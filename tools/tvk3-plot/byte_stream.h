// The bytes of a picture file as the streaming JSON reader pulls them: a file
// read in fixed chunks (so that memory does not grow with the file) or a text
// already in memory, with the count of bytes handed out for messages.
// Not thread-safe; one reader at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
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
  // How many bytes have been handed out so far.
  std::uint64_t consumed() const { return m_base + m_pos; }
  // "<name>:<line>:<column>" of a byte already handed out (line and column
  // from 1); the file is read again from its start to count the lines.
  std::string place(std::uint64_t offset) const;

  // An input iterator over the bytes, for the JSON parser. Only a comparison
  // with end() pulls a new chunk; an iterator is a view of the stream.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    iterator() = default;
    explicit iterator(byte_stream* stream) : m_stream(stream) {}
    reference operator*() const { return m_stream->m_data[m_stream->m_pos]; }
    iterator& operator++() {
      ++m_stream->m_pos;
      return *this;
    }
    void operator++(int) { ++m_stream->m_pos; }
    // Only the end iterator has no stream.
    friend bool operator==(const iterator& a, const iterator& b) {
      return a.at_end() == b.at_end();
    }
    friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }

   private:
    bool at_end() const { return !m_stream || !m_stream->has_byte(); }
    byte_stream* m_stream = nullptr;
  };
  iterator begin() { return iterator(this); }
  static iterator end() { return iterator(); }

 private:
  byte_stream() = default;
  bool has_byte() { return m_pos < m_size || refill(); }
  // Reads the next chunk; false at the end of the file. Throws usage_error
  // when the read fails.
  bool refill();

  std::string m_name;
  std::string m_path;  // empty for a text in memory
  std::string_view m_text;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
  std::vector<char> m_chunk;
  const char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_pos = 0;
  std::uint64_t m_base = 0;  // offset of m_data[0] in the stream
};

}  // namespace tvk3_plot
