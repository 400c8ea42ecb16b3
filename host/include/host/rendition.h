// HT_Rendition: the attribute set of one drawing primitive as the host hands
// it to a driver: colours, line weight, ends, join, line and fill patterns and
// an optional non-rectangular clip region.
#pragma once

#include <cstdint>
#include <vector>

#include "host/object.h"
#include "host/types.h"

// A non-rectangular clip region: one or more closed contours in device units.
class HT_Contour_Set_Data : public HT_Counted {
 public:
  std::vector<std::vector<HT_Point>> contours;
  // True when the point lies inside the region (even-odd rule).
  bool point_inside(float x, float y) const;
};

class HT_Rendition : public HT_Counted {
 public:
  HT_Rendition() = default;
  HT_Rendition(const HT_Rendition& other);
  HT_Rendition& operator=(const HT_Rendition& other);
  ~HT_Rendition() override;

  void set_color(const HT_RGB32& color, bool keep_index) {
    m_color = color;
    if (!keep_index) m_color_index = 0;
  }
  const HT_RGB32& color() const { return m_color; }
  void set_color_index(int index) { m_color_index = index; }
  int color_index() const { return m_color_index; }
  void set_contrast_color(const HT_RGB32& color) { m_contrast_color = color; }
  const HT_RGB32& contrast_color() const { return m_contrast_color; }
  void set_contrast_index(int index) { m_contrast_index = index; }
  int contrast_index() const { return m_contrast_index; }

  // Line weight in device pixels.
  void set_line_weight(int weight) { m_line_weight = weight; }
  int line_weight() const { return m_line_weight; }
  void set_line_ends(int start, int end) { m_line_end_start = start; m_line_end_end = end; }
  int line_end_start() const { return m_line_end_start; }
  int line_end_end() const { return m_line_end_end; }
  void set_line_join(int join) { m_line_join = join; }
  int line_join() const { return m_line_join; }

  // Line pattern code (0 solid), its byte flag and its scale.
  void set_line_pattern(int code) { m_line_pattern = code; }
  int line_pattern() const { return m_line_pattern; }
  void set_line_pattern_flag(std::uint8_t flag) { m_line_pattern_flag = flag; }
  std::uint8_t line_pattern_flag() const { return m_line_pattern_flag; }
  void set_line_pattern_scale(float scale) { m_line_pattern_scale = scale; }
  float line_pattern_scale() const { return m_line_pattern_scale; }
  // Adaptive patterns stretch to fit the primitive (bit 0 of the pattern flag).
  bool adaptive_pattern() const { return (m_line_pattern_flag & 0x01) != 0; }

  // Fill pattern code (64 solid) and its flags.
  void set_fill_pattern(int code) { m_fill_pattern = code; }
  int fill_pattern() const { return m_fill_pattern; }
  void set_fill_flags(int flags) { m_fill_flags = flags; }
  int fill_flags() const { return m_fill_flags; }

  void set_contour_clip(HT_Contour_Set_Data* clip);
  HT_Contour_Set_Data* contour_clip() const { return m_contour_clip; }
  bool has_contour_clip() const { return m_contour_clip != nullptr; }

 private:
  HT_RGB32 m_color = HT_RGB32::rgb(0, 0, 0);
  int m_color_index = 0;
  HT_RGB32 m_contrast_color = HT_RGB32::rgb(255, 255, 255);
  int m_contrast_index = 0;
  int m_line_weight = 0;
  int m_line_end_start = 0, m_line_end_end = 0;
  int m_line_join = 0;
  int m_line_pattern = 0;
  std::uint8_t m_line_pattern_flag = 0;
  float m_line_pattern_scale = 0;
  int m_fill_pattern = 64;
  int m_fill_flags = 0;
  HT_Contour_Set_Data* m_contour_clip = nullptr;  // counted reference
};
