// Renditions and contour clip regions. A rendition holds a counted reference
// to its clip region; copies share the region.
#include "host/rendition.h"

bool HT_Contour_Set_Data::point_inside(float x, float y) const {
  // Even-odd rule: count the contour edges that a ray to the right crosses.
  bool inside = false;
  for (const auto& contour : contours) {
    const std::size_t n = contour.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const HT_Point& a = contour[i];
      const HT_Point& b = contour[j];
      if ((a.y > y) != (b.y > y)) {
        const double cross_x = a.x + (static_cast<double>(y) - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < cross_x) inside = !inside;
      }
    }
  }
  return inside;
}

HT_Rendition::HT_Rendition(const HT_Rendition& other)
    : HT_Counted(),
      m_color(other.m_color),
      m_color_index(other.m_color_index),
      m_contrast_color(other.m_contrast_color),
      m_contrast_index(other.m_contrast_index),
      m_line_weight(other.m_line_weight),
      m_line_end_start(other.m_line_end_start),
      m_line_end_end(other.m_line_end_end),
      m_line_join(other.m_line_join),
      m_line_pattern(other.m_line_pattern),
      m_line_pattern_flag(other.m_line_pattern_flag),
      m_line_pattern_scale(other.m_line_pattern_scale),
      m_fill_pattern(other.m_fill_pattern),
      m_fill_flags(other.m_fill_flags) {
  set_contour_clip(other.m_contour_clip);
}

HT_Rendition& HT_Rendition::operator=(const HT_Rendition& other) {
  if (this == &other) return *this;
  m_color = other.m_color;
  m_color_index = other.m_color_index;
  m_contrast_color = other.m_contrast_color;
  m_contrast_index = other.m_contrast_index;
  m_line_weight = other.m_line_weight;
  m_line_end_start = other.m_line_end_start;
  m_line_end_end = other.m_line_end_end;
  m_line_join = other.m_line_join;
  m_line_pattern = other.m_line_pattern;
  m_line_pattern_flag = other.m_line_pattern_flag;
  m_line_pattern_scale = other.m_line_pattern_scale;
  m_fill_pattern = other.m_fill_pattern;
  m_fill_flags = other.m_fill_flags;
  set_contour_clip(other.m_contour_clip);
  return *this;
}

HT_Rendition::~HT_Rendition() { set_contour_clip(nullptr); }

void HT_Rendition::set_contour_clip(HT_Contour_Set_Data* clip) {
  // Take the new reference before dropping the old one: they may be the same region.
  if (clip != nullptr) clip->add_ref();
  HT_Contour_Set_Data* old = m_contour_clip;
  m_contour_clip = clip;
  if (old != nullptr) old->release();
}
