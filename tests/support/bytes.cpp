// Byte notation for expected job bytes and failure messages.
#include "tests/support/bytes.h"

#include <cstdio>
#include <cstdlib>

namespace tvk3_test {

// Turns job bytes into printable text and builds bytes from such text. In the notation each '<'
// opens a name that a '>' must close, so a literal '<' is written as <3C>.
std::string readable(const std::string& bytes) {
  std::string out;
  // Read as unsigned, because a plain char can be negative from 0x80 up and would then not print
  // as two hex digits.
  for (unsigned char c : bytes) {
    switch (c) {
      case 0x1B: out += "<ESC>"; break;
      case 0x12: out += "<DC2>"; break;
      case 0x0D: out += "<CR>"; break;
      case 0x0A: out += "<LF>"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "<%02X>", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string bytes_of(const std::string& notation) {
  std::string out;
  for (std::size_t i = 0; i < notation.size();) {
    if (notation[i] == '<') {
      // For <9B> at index 0, close is 3, the name is the two characters between, and reading goes
      // on at index 4.
      const std::size_t close = notation.find('>', i);
      const std::string name = notation.substr(i + 1, close - i - 1);
      if (name == "ESC") out += '\x1B';
      else if (name == "DC2") out += '\x12';
      else if (name == "SP") out += ' ';
      else if (name == "CR") out += '\r';
      else if (name == "LF") out += '\n';
      else out += static_cast<char>(std::strtol(name.c_str(), nullptr, 16));
      i = close + 1;
    } else {
      out += notation[i++];
    }
  }
  return out;
}

}  // namespace tvk3_test
