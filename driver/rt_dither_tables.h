// The constant data of ordered dithering: the 16 x 16 threshold matrix, the
// tone curve that lightens image values before they become ink, and the mask
// tables derived from both when compiling. Read-only, so every driver object
// may share them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tvk3 {

// Thresholds 1 to 256; row by the dither row counter modulo 16, column by the
// pixel position modulo 16. The 8 x 8 upper-left quarter, with 1 added to the
// upper-right quarter, 2 to the lower-left and 3 to the lower-right.
// clang-format off
inline constexpr std::array<std::array<std::uint16_t, 16>, 16> dither_matrix{{
    {{  1, 209,  33, 241,  73, 153, 105, 185,   2, 210,  34, 242,  74, 154, 106, 186}},
    {{145,  65, 177,  97, 217,   9, 249,  41, 146,  66, 178,  98, 218,  10, 250,  42}},
    {{193,  17, 225,  49, 137,  89, 169, 121, 194,  18, 226,  50, 138,  90, 170, 122}},
    {{ 81, 129, 113, 161,  25, 201,  57, 233,  82, 130, 114, 162,  26, 202,  58, 234}},
    {{109, 189,  77, 157,  37, 245,   5, 213, 110, 190,  78, 158,  38, 246,   6, 214}},
    {{253,  45, 221,  13, 181, 101, 149,  69, 254,  46, 222,  14, 182, 102, 150,  70}},
    {{173, 125, 141,  93, 229,  53, 197,  21, 174, 126, 142,  94, 230,  54, 198,  22}},
    {{ 61, 237,  29, 205, 117, 165,  85, 133,  62, 238,  30, 206, 118, 166,  86, 134}},
    {{  3, 211,  35, 243,  75, 155, 107, 187,   4, 212,  36, 244,  76, 156, 108, 188}},
    {{147,  67, 179,  99, 219,  11, 251,  43, 148,  68, 180, 100, 220,  12, 252,  44}},
    {{195,  19, 227,  51, 139,  91, 171, 123, 196,  20, 228,  52, 140,  92, 172, 124}},
    {{ 83, 131, 115, 163,  27, 203,  59, 235,  84, 132, 116, 164,  28, 204,  60, 236}},
    {{111, 191,  79, 159,  39, 247,   7, 215, 112, 192,  80, 160,  40, 248,   8, 216}},
    {{255,  47, 223,  15, 183, 103, 151,  71, 256,  48, 224,  16, 184, 104, 152,  72}},
    {{175, 127, 143,  95, 231,  55, 199,  23, 176, 128, 144,  96, 232,  56, 200,  24}},
    {{ 63, 239,  31, 207, 119, 167,  87, 135,  64, 240,  32, 208, 120, 168,  88, 136}},
}};

// Entry v is the lightened value of the image value v; each line holds
// entries v to v + 15 for v = 0, 16, ..., 240.
inline constexpr std::array<std::uint8_t, 256> tone_curve{
      0,   3,   6,  12,  14,  17,  20,  22,  25,  28,  30,  32,  35,  37,  39,  42,
     44,  46,  48,  50,  52,  54,  56,  58,  60,  62,  64,  66,  68,  70,  72,  73,
     75,  77,  79,  80,  82,  84,  85,  87,  89,  90,  92,  93,  95,  97,  98, 100,
    101, 102, 104, 105, 107, 108, 110, 111, 112, 114, 115, 116, 118, 119, 120, 122,
    123, 124, 126, 127, 128, 129, 130, 132, 133, 134, 135, 136, 138, 139, 140, 141,
    142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157,
    158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 170, 171, 172,
    173, 174, 175, 176, 177, 178, 178, 179, 180, 181, 182, 183, 183, 184, 185, 186,
    187, 188, 188, 189, 190, 191, 191, 192, 193, 194, 194, 195, 196, 197, 197, 198,
    199, 200, 200, 201, 202, 202, 203, 204, 204, 205, 206, 207, 207, 208, 209, 209,
    210, 210, 211, 212, 212, 213, 214, 214, 215, 215, 216, 217, 217, 218, 218, 219,
    220, 220, 221, 221, 222, 222, 223, 224, 224, 225, 225, 226, 226, 227, 227, 228,
    228, 229, 229, 230, 230, 231, 231, 232, 232, 233, 233, 234, 234, 235, 235, 236,
    236, 237, 237, 238, 238, 239, 239, 239, 240, 240, 241, 241, 242, 242, 242, 243,
    243, 244, 244, 245, 245, 245, 246, 246, 246, 247, 247, 248, 248, 248, 249, 249,
    249, 250, 250, 251, 251, 251, 252, 252, 252, 253, 253, 253, 254, 254, 254, 255,
};
// clang-format on
static_assert(dither_matrix.size() == 16 && dither_matrix[0].size() == 16);
static_assert(tone_curve.size() == 256);

// For matrix row r and ink amount v: bit 15 - c set when v >= M[r][c]. Level 0
// sets no bit, level 255 all 16 (the one threshold of 256 lies above it).
using dither_mask_table = std::array<std::array<std::uint16_t, 256>, 16>;

constexpr dither_mask_table make_dither_masks() {
  dither_mask_table masks{};
  for (int r = 0; r < 16; ++r)
    for (int v = 0; v < 256; ++v) {
      std::uint16_t mask = 0;
      for (int c = 0; c < 16; ++c)
        if (v >= dither_matrix[r][c]) mask = static_cast<std::uint16_t>(mask | (0x8000u >> c));
      masks[r][v] = v == 255 ? 0xFFFF : mask;
    }
  return masks;
}
inline constexpr dither_mask_table dither_masks = make_dither_masks();

// The same masks looked up by image value instead of ink amount: entry
// [r][v] is dither_masks[r][255 - tone_curve[v]], one lookup per component.
constexpr dither_mask_table make_value_masks() {
  dither_mask_table masks{};
  for (int r = 0; r < 16; ++r)
    for (int v = 0; v < 256; ++v) masks[r][v] = dither_masks[r][255 - tone_curve[v]];
  return masks;
}
inline constexpr dither_mask_table dither_value_masks = make_value_masks();

static_assert(dither_masks[0][0] == 0 && dither_masks[15][255] == 0xFFFF);

// The same decision as one comparison: as the tone curve never falls, the
// values that set the bit of matrix cell [r][c] are 0 up to some value, so
// the bit is set exactly when the image value is below value_limits[r][c]
// (0 to 256). For a grey made as (30 R + 59 G + 11 B) / 100 the bit is set
// when 30 R + 59 G + 11 B is below 100 times the limit.
using dither_limit_table = std::array<std::array<std::uint16_t, 16>, 16>;

constexpr dither_limit_table make_value_limits() {
  dither_limit_table limits{};
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const unsigned bit = 0x8000u >> c;
      int count = 0;
      while (count < 256 && (dither_value_masks[r][count] & bit) != 0) ++count;
      for (int v = count; v < 256; ++v)
        if ((dither_value_masks[r][v] & bit) != 0) throw "the tone curve must never fall";
      limits[r][c] = static_cast<std::uint16_t>(count);
    }
  return limits;
}
inline constexpr dither_limit_table dither_value_limits = make_value_limits();

constexpr dither_limit_table make_grey_sum_limits() {
  dither_limit_table limits{};
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      limits[r][c] = static_cast<std::uint16_t>(100 * dither_value_limits[r][c]);
  return limits;
}
inline constexpr dither_limit_table dither_grey_sum_limits = make_grey_sum_limits();

// The limits lie between 1 and 255 (value 0 always sets the bit, 255 never),
// so they fit a byte and a byte comparison decides.
using dither_byte_limit_table = std::array<std::array<std::uint8_t, 16>, 16>;

constexpr dither_byte_limit_table make_byte_value_limits() {
  dither_byte_limit_table limits{};
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const int limit = dither_value_limits[r][c];
      if (limit < 1 || limit > 255) throw "a limit must fit a byte";
      limits[r][c] = static_cast<std::uint8_t>(limit);
    }
  return limits;
}
inline constexpr dither_byte_limit_table dither_byte_value_limits = make_byte_value_limits();

// The same limits laid out for one group of 16 red, green, blue pixels (48
// bytes): entry 3 c + k is the limit of cell c for component k.
using dither_rgb_limit_table = std::array<std::array<std::uint8_t, 48>, 16>;

constexpr dither_rgb_limit_table make_rgb_value_limits() {
  dither_rgb_limit_table limits{};
  for (int r = 0; r < 16; ++r)
    for (int i = 0; i < 48; ++i) limits[r][i] = dither_byte_value_limits[r][i / 3];
  return limits;
}
inline constexpr dither_rgb_limit_table dither_rgb_value_limits = make_rgb_value_limits();

// The grey-sum limits laid out the same way: entry 3 c holds the limit of
// cell c, the entries between hold 0, which no sum is below.
using dither_rgb_sum_limit_table = std::array<std::array<std::uint16_t, 48>, 16>;

constexpr dither_rgb_sum_limit_table make_rgb_grey_sum_limits() {
  dither_rgb_sum_limit_table limits{};
  for (std::size_t r = 0; r < 16; ++r)
    for (std::size_t c = 0; c < 16; ++c) limits[r][3 * c] = dither_grey_sum_limits[r][c];
  return limits;
}
inline constexpr dither_rgb_sum_limit_table dither_rgb_grey_sum_limits = make_rgb_grey_sum_limits();

}  // namespace tvk3
