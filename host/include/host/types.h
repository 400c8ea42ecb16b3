// Small value types of the host: device points, colours, rectangles and the
// colour systems a renderer can draw in.
#pragma once

#include <cstdint>

// Integer device point ("DCI" actions).
struct HT_DCI_Point {
  std::int32_t x = 0, y = 0, z = 0;
};

// Floating-point device point ("DC" actions).
struct HT_Point {
  float x = 0, y = 0, z = 0;
};

struct HT_RGB32 {
  std::uint8_t b = 0, g = 0, r = 0, a = 255;
  static constexpr HT_RGB32 rgb(int red, int green, int blue, int alpha = 255) {
    return HT_RGB32{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                    static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(alpha)};
  }
  bool same_rgb(const HT_RGB32& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator==(const HT_RGB32&) const = default;
};

struct HT_Int_Rectangle {
  std::int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// Media area and similar millimetre rectangles.
struct HT_Float_Rectangle {
  float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

struct HT_Int_Size {
  std::int32_t width = 0, height = 0;
};

// The host's colour systems.
enum HT_Color_System : int {
  HT_COLOR_SYSTEM_PEN_INDEXED = 0,
  HT_COLOR_SYSTEM_RGB = 1,
  HT_COLOR_SYSTEM_MONOCHROME = 2,
};
