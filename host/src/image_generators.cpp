// The host's image generators: every row is computed when it is asked for,
// from the generator's parameters alone, so that rows can be read in any
// order and an image of any size costs one row of memory. Integer arithmetic
// only: both platforms compute the same pixels.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/image_sources.h"

HT_Pixel_Source::~HT_Pixel_Source() = default;

namespace {

constexpr HT_Image_Pixel white{255, 255, 255, 255};

// SplitMix64: a small, well-mixed generator whose state is one number, so a
// row can start its own sequence from the seed and its row number.
std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Red grows across the image, green down it, blue falls along the diagonal.
// Every generator's pixels are opaque.
class gradient_source final : public HT_Pixel_Source {
 public:
  using HT_Pixel_Source::HT_Pixel_Source;
  bool opaque() const override { return true; }
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    const std::int64_t w = width(), h = height();
    const auto green = static_cast<std::uint8_t>(h > 1 ? y * 255 / (h - 1) : 0);
    for (std::int64_t x = 0; x < w; ++x) {
      const auto red = static_cast<std::uint8_t>(w > 1 ? x * 255 / (w - 1) : 0);
      const auto blue =
          static_cast<std::uint8_t>(255 - (w + h > 2 ? (x + y) * 255 / (w + h - 2) : 0));
      out[x] = {red, green, blue, 255};
    }
  }
};

// Black and white squares; the top left square is white.
class checker_source final : public HT_Pixel_Source {
 public:
  checker_source(std::int32_t w, std::int32_t h, std::int32_t cell)
      : HT_Pixel_Source(w, h), m_cell(cell) {}
  bool opaque() const override { return true; }
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    const std::int32_t row_cell = y / m_cell;
    for (std::int32_t x = 0; x < width(); ++x) {
      const bool black = ((x / m_cell + row_cell) & 1) != 0;
      out[x] = black ? HT_Image_Pixel{0, 0, 0, 255} : white;
    }
  }

 private:
  std::int32_t m_cell;
};

// Random colours: each row runs its own sequence from the seed and the row.
class noise_source final : public HT_Pixel_Source {
 public:
  noise_source(std::int32_t w, std::int32_t h, std::uint32_t seed)
      : HT_Pixel_Source(w, h), m_seed(seed) {}
  bool opaque() const override { return true; }
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    std::uint64_t state =
        (static_cast<std::uint64_t>(m_seed) << 32) ^ static_cast<std::uint32_t>(y);
    for (std::int32_t x = 0; x < width(); ++x) {
      const std::uint64_t v = split_mix(state);
      out[x] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v >> 16), 255};
    }
  }

 private:
  std::uint32_t m_seed;
};

// A scanned drawing: white paper, a few light grey areas, thin dark lines
// (mostly horizontal and vertical, some slanted), circles and a frame. The
// elements are drawn from the seed once; each row paints those it meets.
class drawing_source final : public HT_Pixel_Source {
 public:
  drawing_source(std::int32_t w, std::int32_t h, std::uint32_t seed);
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override;
  bool opaque() const override { return true; }

 private:
  struct area {  // a filled rectangle, both ends included
    std::int32_t x0, y0, x1, y1;
    std::uint8_t grey;
  };
  struct line {  // a segment from (x0, y0) to (x1, y1), y0 <= y1, thickness t
    std::int32_t x0, y0, x1, y1, t;
    std::uint8_t grey;
  };
  struct circle {  // a ring of thickness t around (cx, cy)
    std::int32_t cx, cy, r, t;
    std::uint8_t grey;
  };

  static void paint(HT_Image_Pixel* out, std::int64_t from, std::int64_t to, std::int32_t w,
                    std::uint8_t grey) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, w - 1);
    // Four pixels a store where the run is long enough.
    const HT_Image_Pixel p{grey, grey, grey, 255};
    unsigned char block[4 * sizeof p];
    for (std::size_t i = 0; i < 4; ++i) std::memcpy(block + i * sizeof p, &p, sizeof p);
    std::int64_t x = from;
    for (; x + 4 <= to + 1; x += 4) std::memcpy(static_cast<void*>(out + x), block, sizeof block);
    for (; x <= to; ++x) out[x] = p;
  }

  std::vector<area> m_areas;
  std::vector<line> m_lines;
  std::vector<circle> m_circles;
};

// The largest r with r * r <= v.
std::int64_t integer_sqrt(std::int64_t v) {
  if (v <= 0) return 0;
  std::int64_t r = 0;
  for (std::int64_t bit = std::int64_t{1} << 31; bit > 0; bit >>= 1)
    if ((r + bit) * (r + bit) <= v) r += bit;
  return r;
}

drawing_source::drawing_source(std::int32_t w, std::int32_t h, std::uint32_t seed)
    : HT_Pixel_Source(w, h) {
  std::uint64_t state = seed;
  auto below = [&state](std::int64_t n) {
    return n <= 0 ? std::int64_t{0}
                  : static_cast<std::int64_t>(split_mix(state) % static_cast<std::uint64_t>(n));
  };
  auto dark = [&below] { return static_cast<std::uint8_t>(below(70)); };
  const std::int32_t side = std::min(w, h);

  const int areas = 2 + static_cast<int>(below(4));
  for (int i = 0; i < areas; ++i) {
    const auto x0 = static_cast<std::int32_t>(below(w)), y0 = static_cast<std::int32_t>(below(h));
    const auto x1 =
        static_cast<std::int32_t>(std::min<std::int64_t>(w - 1, x0 + w / 8 + below(w / 4 + 1)));
    const auto y1 =
        static_cast<std::int32_t>(std::min<std::int64_t>(h - 1, y0 + h / 8 + below(h / 4 + 1)));
    m_areas.push_back({x0, y0, x1, y1, static_cast<std::uint8_t>(170 + below(60))});
  }

  // The frame, then lines about every 60 pixels across and down.
  const std::int32_t margin = side / 40;
  const std::int32_t frame = std::max(1, side / 400);
  m_lines.push_back({margin, margin, w - 1 - margin, margin, frame, 0});
  m_lines.push_back({margin, h - 1 - margin, w - 1 - margin, h - 1 - margin, frame, 0});
  m_lines.push_back({margin, margin, margin, h - 1 - margin, frame, 0});
  m_lines.push_back({w - 1 - margin, margin, w - 1 - margin, h - 1 - margin, frame, 0});
  const std::int64_t across = 1 + h / 60, down = 1 + w / 60;
  for (std::int64_t i = 0; i < across; ++i) {
    const auto y = static_cast<std::int32_t>(below(h));
    const auto x0 = static_cast<std::int32_t>(below(w));
    const auto x1 = static_cast<std::int32_t>(std::min<std::int64_t>(w - 1, x0 + below(w / 2 + 1)));
    m_lines.push_back({x0, y, x1, y, 1 + static_cast<std::int32_t>(below(2)), dark()});
  }
  for (std::int64_t i = 0; i < down; ++i) {
    const auto x = static_cast<std::int32_t>(below(w));
    const auto y0 = static_cast<std::int32_t>(below(h));
    const auto y1 = static_cast<std::int32_t>(std::min<std::int64_t>(h - 1, y0 + below(h / 2 + 1)));
    m_lines.push_back({x, y0, x, y1, 1 + static_cast<std::int32_t>(below(2)), dark()});
  }
  const std::int64_t slanted = 1 + (static_cast<std::int64_t>(w) + h) / 400;
  for (std::int64_t i = 0; i < slanted; ++i) {
    auto x0 = static_cast<std::int32_t>(below(w)), y0 = static_cast<std::int32_t>(below(h));
    auto x1 = static_cast<std::int32_t>(below(w)), y1 = static_cast<std::int32_t>(below(h));
    if (y1 < y0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    m_lines.push_back({x0, y0, x1, y1, 1, dark()});
  }
  const std::int64_t circles = 1 + (static_cast<std::int64_t>(w) + h) / 800;
  for (std::int64_t i = 0; i < circles; ++i) {
    const auto r = static_cast<std::int32_t>(2 + below(side / 6 + 1));
    m_circles.push_back({static_cast<std::int32_t>(below(w)), static_cast<std::int32_t>(below(h)),
                         r, 1 + static_cast<std::int32_t>(below(2)), dark()});
  }
}

void drawing_source::read_row(std::int32_t y, HT_Image_Pixel* out) const {
  const std::int32_t w = width();
  // Paper: white is every bit set, so the row is filled as bytes.
  static_assert(sizeof(HT_Image_Pixel) == 4 && white.r == 255 && white.g == 255 && white.b == 255 &&
                white.a == 255);
  std::memset(static_cast<void*>(out), 0xFF, static_cast<std::size_t>(w) * sizeof(HT_Image_Pixel));
  for (const area& a : m_areas)
    if (y >= a.y0 && y <= a.y1) paint(out, a.x0, a.x1, w, a.grey);
  for (const line& l : m_lines) {
    if (y < l.y0 || y > l.y1 + l.t - 1) continue;
    if (l.y0 == l.y1) {  // horizontal: t rows from y0 down
      paint(out, l.x0, l.x1, w, l.grey);
    } else if (l.x0 == l.x1) {
      if (y <= l.y1) paint(out, l.x0, l.x0 + l.t - 1, w, l.grey);
    } else if (y <= l.y1) {
      // The x where the segment crosses this row and the next, so that a
      // flat slant stays a connected line.
      const std::int64_t dy = l.y1 - l.y0, dx = l.x1 - l.x0;
      const std::int64_t at = l.x0 + dx * (y - l.y0) / dy;
      const std::int64_t next = l.x0 + dx * std::min<std::int64_t>(y + 1 - l.y0, dy) / dy;
      paint(out, std::min(at, next), std::max(at, next) + l.t - 1, w, l.grey);
    }
  }
  for (const circle& c : m_circles) {
    const std::int64_t dy = y - c.cy;
    if (dy < -c.r || dy > c.r) continue;
    const std::int64_t outer = integer_sqrt(std::int64_t{c.r} * c.r - dy * dy);
    const std::int64_t inner_r = c.r - c.t;
    const std::int64_t inner =
        (dy * dy < inner_r * inner_r) ? integer_sqrt(inner_r * inner_r - dy * dy) + 1 : 0;
    if (inner == 0) {
      paint(out, c.cx - outer, c.cx + outer, w, c.grey);
    } else {
      paint(out, c.cx - outer, c.cx - inner, w, c.grey);
      paint(out, c.cx + inner, c.cx + outer, w, c.grey);
    }
  }
}

// --- The generator text ---------------------------------------------------------

[[noreturn]] void refuse(std::string_view text, const std::string& why) {
  throw HT_Image_Source_Error("generator \"" + std::string(text) + "\": " + why);
}

// The fields of "name:a:b" split at ':'.
std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) return fields;
    start = colon + 1;
  }
}

// A whole decimal number from min to max, digits only.
bool read_whole(std::string_view s, std::uint64_t min, std::uint64_t max, std::uint64_t& value) {
  if (s.empty() || s.size() > 12) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && value >= min && value <= max;
}

struct size_field {
  std::int32_t width, height;
};

size_field read_size(std::string_view text, std::string_view s) {
  const std::size_t x = s.find('x');
  std::uint64_t w = 0, h = 0;
  constexpr auto max_side = static_cast<std::uint64_t>(HD_Generator_Max_Side);
  if (x == std::string_view::npos || !read_whole(s.substr(0, x), 1, max_side, w) ||
      !read_whole(s.substr(x + 1), 1, max_side, h))
    refuse(text, "expected the size as WxH, each from 1 to " + std::to_string(max_side));
  return {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

}  // namespace

std::shared_ptr<const HT_Pixel_Source> HD_Create_Generator(std::string_view text) {
  const std::vector<std::string_view> f = fields_of(text);
  const std::string_view name = f[0];
  auto expect_fields = [&](std::size_t n, const char* form) {
    if (f.size() != n) refuse(text, std::string("expected \"") + form + "\"");
  };
  if (name == "gradient") {
    expect_fields(2, "gradient:WxH");
    const size_field s = read_size(text, f[1]);
    return std::make_shared<gradient_source>(s.width, s.height);
  }
  std::uint64_t number = 0;
  if (name == "checker") {
    expect_fields(3, "checker:WxH:CELL");
    const size_field s = read_size(text, f[1]);
    if (!read_whole(f[2], 1, static_cast<std::uint64_t>(HD_Generator_Max_Side), number))
      refuse(text, "expected the cell size from 1 to " + std::to_string(HD_Generator_Max_Side));
    return std::make_shared<checker_source>(s.width, s.height, static_cast<std::int32_t>(number));
  }
  if (name == "noise" || name == "drawing") {
    expect_fields(3, name == "noise" ? "noise:WxH:SEED" : "drawing:WxH:SEED");
    const size_field s = read_size(text, f[1]);
    if (!read_whole(f[2], 0, 0xFFFFFFFFULL, number))
      refuse(text, "expected the seed from 0 to 4294967295");
    const auto seed = static_cast<std::uint32_t>(number);
    if (name == "noise") return std::make_shared<noise_source>(s.width, s.height, seed);
    return std::make_shared<drawing_source>(s.width, s.height, seed);
  }
  refuse(text, "unknown generator (expected gradient, checker, noise or drawing)");
}
