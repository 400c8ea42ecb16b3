// tvk3::command: the text of one printer command, built from literal pieces
// and numbers (std::to_chars) into a buffer on the stack, then handed whole
// to the driver's write path (HPGL2_Driver::send). Command texts are ASCII,
// which code page 1252 maps to itself, so the bytes go out as they are.
// Literal pieces stay whole in the source ("SP1PUPA0,0", "PC" ... ) so that a
// command seen in a job can be found with grep. Not thread-safe (a value).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvk3 {

// The values a real-number parameter of a printer command may take.
struct parameter_range {
  double low;
  double high;
};
// The widest range of the printer's numbers: -2^30 to 2^30 - 1.
inline constexpr parameter_range real_parameter{-1073741824.0, 1073741823.0};

// True when value is a finite number within range.
constexpr bool within(parameter_range range, double value) {
  return value >= range.low && value <= range.high;  // false for NaN
}

// True when the printer takes value as a coordinate (PA, PE, CI, AA, AC, EA,
// RR): its range of numbers, compared as integers.
constexpr bool takes_coordinate(long long value) {
  return value >= static_cast<long long>(real_parameter.low) &&
         value <= static_cast<long long>(real_parameter.high);
}

// The same for a pair of 32-bit coordinates in one test, as plot_point asks
// for every point: shifted by 2^30, the range -2^30 to 2^30 - 1 becomes 0 to
// 2^31 - 1, which only the top bit leaves.
constexpr bool takes_coordinates(std::int32_t x, std::int32_t y) {
  constexpr std::uint32_t shift = std::uint32_t{1} << 30;
  return ((static_cast<std::uint32_t>(x) + shift) | (static_cast<std::uint32_t>(y) + shift)) <
         (std::uint32_t{1} << 31);
}

// A coordinate of a command: command("AC") << coordinate(x) writes x as an
// integer when the printer takes it; otherwise the command is not sendable.
struct coordinate_value {
  long long value;
};
constexpr coordinate_value coordinate(long long value) { return {value}; }

// A number to be written with a fixed count of decimals, as printf's "%.Nf"
// writes it: command("PW") << decimals(0.35, 6) gives "PW0.350000". A value
// outside its parameter's range is not written: the command is then not
// sendable (see command::sendable).
struct fixed_decimals {
  double value;
  int count;
  parameter_range range;
};
constexpr fixed_decimals decimals(double value, int count, parameter_range range = real_parameter) {
  return {value, count, range};
}

class command {
 public:
  command() = default;
  explicit command(std::string_view text) { *this << text; }
  command(const command&) = delete;
  command& operator=(const command&) = delete;

  command& operator<<(std::string_view text) {
    char* at = reserve(text.size());
    for (const char c : text) *at++ = c;
    size_ += text.size();
    return *this;
  }
  command& operator<<(char c) {
    *reserve(1) = c;
    ++size_;
    return *this;
  }
  // Decimal integer: "-12", "0".
  command& operator<<(long long value) {
    char* at = reserve(max_integer_digits);
    size_ =
        static_cast<std::size_t>(std::to_chars(at, at + max_integer_digits, value).ptr - data());
    return *this;
  }
  command& operator<<(int value) { return *this << static_cast<long long>(value); }
  command& operator<<(long value) { return *this << static_cast<long long>(value); }
  command& operator<<(coordinate_value number) {
    if (!takes_coordinate(number.value)) {
      sendable_ = false;
      return *this;
    }
    return *this << number.value;
  }
  command& operator<<(fixed_decimals number) {
    if (!within(number.range, number.value)) {
      sendable_ = false;
      return *this;
    }
    char* at = reserve(max_fixed_digits);
    size_ = static_cast<std::size_t>(std::to_chars(at, at + max_fixed_digits, number.value,
                                                   std::chars_format::fixed, number.count)
                                         .ptr -
                                     data());
    return *this;
  }

  std::string_view text() const { return {data(), size_}; }
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data()); }
  std::size_t size() const { return size_; }
  // False when a number did not fit its parameter: the command must not be
  // written, its text lacks that number.
  bool sendable() const { return sendable_; }

 private:
  static constexpr std::size_t small_capacity = 120;
  static constexpr std::size_t max_integer_digits = 24;
  // The fixed form of the largest double is 309 digits before the point.
  static constexpr std::size_t max_fixed_digits = 340;

  const char* data() const { return large_.empty() ? small_ : large_.data(); }
  char* data() { return large_.empty() ? small_ : large_.data(); }

  // Room for n more bytes at the end; moves to the heap only for long
  // commands (a raster fill pattern), so common commands never allocate.
  char* reserve(std::size_t n) {
    if (large_.empty() && size_ + n <= small_capacity) return small_ + size_;
    if (large_.empty()) large_.assign(small_, size_);
    if (large_.size() < size_ + n) large_.resize(std::max(size_ + n, 2 * large_.size()));
    return large_.data() + size_;
  }

  char small_[small_capacity];
  std::size_t size_ = 0;
  bool sendable_ = true;
  std::string large_;
};

}  // namespace tvk3
