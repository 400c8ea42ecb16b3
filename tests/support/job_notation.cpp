// Splits a job into one command per line for golden-job files and prints a
// readable diff between two such files.
#include "tests/support/job_notation.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <vector>

#include "tests/support/bytes.h"

namespace tvk3_test {
namespace {

constexpr char kEsc = '\x1B';
constexpr char kDc2 = '\x12';
constexpr char kEtx = '\x03';

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

class Splitter {
 public:
  explicit Splitter(std::string_view job) : job_(job) {}

  std::string run() {
    while (at_ < job_.size()) {
      const char c = job_[at_];
      if (c == kEsc) {
        escape();
      } else if (job_.substr(at_, 4) == "@PJL") {
        line_until_lf();
      } else if (is_letter(c) && at_ + 1 < job_.size() && is_letter(job_[at_ + 1])) {
        mnemonic();
      } else {
        emit(at_, at_ + 1);  // a stray byte: a lone terminator or line end
      }
    }
    return out_;
  }

 private:
  void emit(std::size_t from, std::size_t to) {
    std::string line = readable(std::string(job_.substr(from, to - from)));
    // A space at the end of a line (the media command's ESC SP) is named.
    if (!line.empty() && line.back() == ' ') line.replace(line.size() - 1, 1, "<SP>");
    out_ += line;
    out_ += '\n';
    at_ = to;
  }

  void line_until_lf() {
    const std::size_t lf = job_.find('\n', at_);
    emit(at_, lf == std::string_view::npos ? job_.size() : lf + 1);
  }

  // ESC DC2 ... ESC SP is one media command; any other escape sequence is
  // ESC, an optional parameterised-character group and value/parameter pairs
  // up to an upper-case final; "ESC *b#W" carries # data bytes after it.
  void escape() {
    const std::size_t from = at_;
    if (at_ + 1 < job_.size() && job_[at_ + 1] == kDc2) {
      const std::size_t end = job_.find("\x1B ", at_ + 2);
      emit(from, end == std::string_view::npos ? job_.size() : end + 2);
      return;
    }
    std::size_t i = at_ + 1;
    if (i < job_.size() && job_[i] >= 0x21 && job_[i] <= 0x2F) {
      ++i;
      if (i < job_.size() && job_[i] >= 0x60 && job_[i] <= 0x7E) ++i;
      while (i < job_.size()) {
        const std::size_t value_from = i;
        while (i < job_.size() && (job_[i] == '-' || job_[i] == '+' || job_[i] == '.' ||
                                   (job_[i] >= '0' && job_[i] <= '9'))) {
          ++i;
        }
        if (i >= job_.size()) break;
        const char parameter = job_[i++];
        if (parameter == 'W' || parameter == 'w') {
          const long count = std::strtol(
              std::string(job_.substr(value_from, i - 1 - value_from)).c_str(), nullptr, 10);
          const std::size_t size = static_cast<std::size_t>(std::max(0L, count));
          emit(from, i);
          data(i, std::min(job_.size(), i + size));
          return;
        }
        if (parameter >= 0x40 && parameter <= 0x5E) break;  // upper case ends the sequence
      }
    } else if (i < job_.size()) {
      ++i;  // a two-character escape such as ESC E
    }
    emit(from, std::min(i, job_.size()));
  }

  // Raster data as hex, 32 bytes a line.
  void data(std::size_t from, std::size_t to) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t line = from; line < to; line += 32) {
      out_ += "  data";
      for (std::size_t i = line; i < std::min(to, line + 32); ++i) {
        const auto b = static_cast<unsigned char>(job_[i]);
        out_ += ' ';
        out_ += kHex[b >> 4];
        out_ += kHex[b & 15];
      }
      out_ += '\n';
    }
    at_ = to;
  }

  // A mnemonic and its parameters up to the next mnemonic, terminator or
  // escape; a label runs to its ETX and an encoded polyline to its ';'.
  void mnemonic() {
    const std::size_t from = at_;
    const std::string_view name = job_.substr(at_, 2);
    std::size_t i = at_ + 2;
    if (name == "LB" || name == "lb") {
      const std::size_t etx = job_.find(kEtx, i);
      emit(from, etx == std::string_view::npos ? job_.size() : etx + 1);
      return;
    }
    if (name == "PE" || name == "pe") {
      while (i < job_.size() && job_[i] != ';' && job_[i] != kEsc) ++i;
    } else {
      while (i < job_.size() && !is_letter(job_[i]) && job_[i] != ';' && job_[i] != kEsc) ++i;
    }
    if (i < job_.size() && job_[i] == ';') ++i;
    emit(from, i);
  }

  std::string_view job_;
  std::size_t at_ = 0;
  std::string out_;
};

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) lf = text.size();
    lines.push_back(text.substr(from, lf - from));
    from = lf + 1;
  }
  return lines;
}

}  // namespace

std::string job_notation(std::string_view job) { return Splitter(job).run(); }

std::string notation_diff(std::string_view expected, std::string_view written) {
  const auto a = lines_of(expected);
  const auto b = lines_of(written);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  if (head == a.size() && head == b.size()) return "";
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  const std::size_t n = a.size() - head - tail;
  const std::size_t m = b.size() - head - tail;
  // Longest common subsequence of the differing middle, when it is small
  // enough; otherwise the middle is shown as removed and added.
  std::vector<std::string> body;
  if (n * m <= 4'000'000) {
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1
                                               : std::max(lcs[i + 1][j], lcs[i][j + 1]);
      }
    }
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        body.push_back(" " + std::string(a[head + i]));
        ++i, ++j;
      } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
        body.push_back("+" + std::string(b[head + j++]));
      } else {
        body.push_back("-" + std::string(a[head + i++]));
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) body.push_back("-" + std::string(a[head + i]));
    for (std::size_t j = 0; j < m; ++j) body.push_back("+" + std::string(b[head + j]));
  }
  constexpr std::size_t kContext = 3;
  constexpr std::size_t kMaxLines = 200;
  std::string out = "@@ expected line " + std::to_string(head + 1) + ", written line " +
                    std::to_string(head + 1) + " @@\n";
  for (std::size_t k = head > kContext ? head - kContext : 0; k < head; ++k) {
    out += " " + std::string(a[k]) + "\n";
  }
  std::size_t shown = 0;
  for (const auto& line : body) {
    if (++shown > kMaxLines) {
      out += "... (" + std::to_string(body.size() - kMaxLines) + " more lines)\n";
      break;
    }
    out += line + "\n";
  }
  for (std::size_t k = a.size() - tail; k < std::min(a.size(), a.size() - tail + kContext); ++k) {
    out += " " + std::string(a[k]) + "\n";
  }
  return out;
}

}  // namespace tvk3_test
