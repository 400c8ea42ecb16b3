// Palettes, grey ramps and colour cubes. A ramp or cube fills a run of entries
// with evenly spaced levels (gamma is not applied); closest_match picks the
// in-use entry with the smallest squared RGB distance.
#include "host/palette.h"

#include <cmath>

namespace {

// Level k of n levels from 0 to 255, rounded to nearest.
std::uint8_t level(int k, int levels) {
  return static_cast<std::uint8_t>(std::lround(255.0 * k / (levels - 1)));
}

bool ramp_fits(int first, int levels) {
  return levels >= 2 && first >= 0 && first + levels <= HT_Palette::size;
}

bool cube_fits(int first, int r, int g, int b) {
  return r >= 2 && g >= 2 && b >= 2 && first >= 0 &&
         static_cast<long>(first) + static_cast<long>(r) * g * b <= HT_Palette::size;
}

}  // namespace

bool HT_Gray_Ramp::validate() {
  m_valid = ramp_fits(m_first, m_levels);
  return m_valid;
}

bool HT_Color_Cube::validate() {
  m_valid = cube_fits(m_first, m_r, m_g, m_b);
  return m_valid;
}

HT_Palette::~HT_Palette() = default;

bool HT_Palette::install(const HT_Gray_Ramp& ramp) {
  const int first = ramp.first_index();
  const int levels = ramp.levels();
  if (!ramp_fits(first, levels)) return false;
  for (int k = 0; k < levels; ++k) {
    const std::uint8_t grey = level(k, levels);
    set_entry(first + k, HT_RGB32::rgb(grey, grey, grey));
  }
  return true;
}

bool HT_Palette::install(const HT_Color_Cube& cube) {
  const int first = cube.first_index();
  const int r = cube.red_levels(), g = cube.green_levels(), b = cube.blue_levels();
  if (!cube_fits(first, r, g, b)) return false;
  for (int ri = 0; ri < r; ++ri) {
    for (int gi = 0; gi < g; ++gi) {
      for (int bi = 0; bi < b; ++bi) {
        set_entry(first + (ri * g + gi) * b + bi,
                  HT_RGB32::rgb(level(ri, r), level(gi, g), level(bi, b)));
      }
    }
  }
  return true;
}

int HT_Palette::closest_match(const HT_RGB32& color, bool exact_first) const {
  remembered_match& last = m_last_match[exact_first ? 1 : 0];
  if (last.valid && last.version == m_version && last.color.same_rgb(color)) return last.result;
  int best = -1;
  long best_distance = 0;
  for (int i = exact_first ? 1 : 0; i < size; ++i) {
    if (!in_use(i)) continue;
    const HT_RGB32& c = entry(i).color;
    const long dr = c.r - color.r, dg = c.g - color.g, db = c.b - color.b;
    const long distance = dr * dr + dg * dg + db * db;
    if (best < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
      // Nothing beats an exact match, and later entries lose a tie.
      if (distance == 0) break;
    }
  }
  last = {m_version, color, best, true};
  return best;
}
