// The host's standard line patterns and the walk that turns a path into the
// solid dashes of a pattern. One table holds every code the host knows: the
// lengths of codes 0..16 are also what TARVEX.line_pattern_length reports.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "routine_support.h"

namespace tarvex {

// One repetition of a pattern: its length in hundredths of an inch, and the
// alternating dash and gap lengths (dash first) as percentages of it, ending
// at the first 0. Dots are short dashes.
struct line_pattern {
  int code;
  const char* name;
  std::uint16_t length;
  std::array<std::uint8_t, 8> elements;
};

// clang-format off
inline constexpr std::array<line_pattern, 32> line_patterns{{
  // code name                           length  dash, gap, dash, gap ... (% of length)
  { 0, "solid",                              0, {}},
  { 1, "dashed",                            50, {70, 30}},
  { 2, "dotted",                            25, {10, 90}},
  { 3, "dash dot",                          75, {60, 15, 10, 15}},
  { 4, "dash dot dot",                     100, {50, 10, 10, 10, 10, 10}},
  { 5, "short dash",                        50, {50, 50}},
  { 6, "long dash short dash",             100, {55, 10, 25, 10}},
  { 7, "long dash dot dot",                150, {50, 10, 10, 10, 10, 10}},
  { 8, "fine short dash",                   25, {50, 50}},
  { 9, "fine long dash short dash",         50, {55, 10, 25, 10}},
  {10, "dash dot dot dot",                 100, {40, 10, 5, 10, 5, 10, 5, 15}},
  {11, "dash short dash short dash",       100, {40, 10, 15, 10, 15, 10}},
  {12, "long dash short dash",             100, {60, 10, 20, 10}},
  {13, "long dash two dots",               100, {60, 10, 5, 10, 5, 10}},
  {14, "long dash dot",                    100, {70, 10, 10, 10}},
  {15, "long dash three dots",             100, {50, 10, 5, 10, 5, 10, 5, 5}},
  {16, "dots",                              25, {5, 95}},
  // Codes 17..31 have no HP-GL/2 form: the host draws them as solid dashes.
  {17, "fine dashes",                       20, {60, 40}},
  {18, "sparse dots",                       50, {5, 95}},
  {19, "long dashes",                      150, {80, 20}},
  {20, "spaced dash dot",                  100, {45, 20, 10, 25}},
  {21, "spaced dash dot dot",              120, {40, 15, 5, 15, 5, 20}},
  {22, "dash dash dot",                    150, {35, 10, 35, 10, 5, 5}},
  {23, "centre line",                      200, {70, 8, 14, 8}},
  {24, "phantom",                          250, {60, 6, 12, 6, 10, 6}},
  {25, "hidden",                            40, {60, 40}},
  {26, "border",                           150, {35, 8, 35, 8, 6, 8}},
  {27, "dense dots",                        10, {40, 60}},
  {28, "double dot",                        60, {10, 15, 10, 65}},
  {29, "long dash two short",              200, {60, 8, 12, 8, 4, 8}},
  {30, "triple dot",                        80, {8, 12, 8, 12, 8, 52}},
  {31, "chain",                            300, {75, 10, 5, 10}},
}};
// clang-format on

constexpr bool line_patterns_well_formed() {
  for (std::size_t i = 0; i < line_patterns.size(); ++i) {
    const line_pattern& p = line_patterns[i];
    if (p.code != static_cast<int>(i)) return false;
    int sum = 0, count = 0;
    bool ended = false;
    for (std::uint8_t e : p.elements) {
      if (e == 0) ended = true;
      else if (ended) return false;
      else { sum += e; ++count; }
    }
    if (p.code == 0 ? (count != 0 || p.length != 0) : (sum != 100 || count % 2 != 0 || p.length == 0))
      return false;
  }
  return true;
}
static_assert(line_patterns_well_formed(), "codes in order; dashes and gaps in pairs, 100 % each");

// The pattern of a code, or null for a code the host does not know.
const line_pattern* find_line_pattern(int code);

// The solid dashes of the pattern along the path, with the pattern phase
// running on across its vertices; a dash that passes a vertex keeps it.
// repeat_length is the length of one repetition in device units. With
// stretch, the repetition is lengthened or shortened so that a whole number of
// them fits the path exactly (adaptive patterns). Very long paths get a longer
// repetition, so that one path gives at most max_pattern_repeats repetitions.
inline constexpr double max_pattern_repeats = 100000;
std::vector<path> dash_path(const path& line, const line_pattern& pattern, double repeat_length,
                            bool stretch);

}  // namespace tarvex
