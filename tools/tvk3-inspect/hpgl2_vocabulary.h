// The HP-GL/2 mnemonics the checks know, with the number of parameters each
// takes and the range its parameters must lie in. A mnemonic that is not in
// the table is unknown to the printer family.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tvk3::inspect {

// Finds the rule of a two-letter name without searching: the rows sit in one constant table, an
// index by letter pair is computed from it at compile time, and find_mnemonic goes from the
// letters through that index to a pointer to the row. The order of the rows does not matter to a
// lookup, and a changed row reaches the index by itself. Nothing here applies a rule; whoever gets
// the pointer compares the counts and ranges.
inline constexpr double any_count = std::numeric_limits<double>::max();
// Both limits are whole numbers far below 2^53, so a double holds them exactly and a comparison at
// the very edge is not blurred by rounding.
inline constexpr double coordinate_min = -1073741824.0;  // -2^30
inline constexpr double coordinate_max = 1073741823.0;   // 2^30 - 1

// One row of the table. CI, for example, has counts 1 and 2, so one or two parameters fit, while
// PA with 0 and -1 may stand alone or carry any number.
struct mnemonic_rule {
  std::string_view name;
  std::string_view meaning;
  int min_params;
  // Test for -1 before comparing a count with it, or even an empty parameter list would look too
  // long.
  int max_params;      // -1: any number
  // Set for LA, PA, PD, PR and PU, which have no upper count. Rows with a fixed count of two, such
  // as EA and RR, leave it false, as the count already settles the matter.
  bool pairs;          // parameters come in x,y pairs
  // Both ends belong to the range, and one range serves all positions of a command, so it cannot
  // express a limit on a single parameter.
  double low, high;    // every parameter lies in [low, high]
};

inline constexpr double c_min = coordinate_min;
inline constexpr double c_max = coordinate_max;

// Ranges here are the wide ones of the language; the checks add the
// narrower rules of single commands (PM, RO, FT, ...).
inline constexpr std::array<mnemonic_rule, 79> hpgl2_mnemonics = {{
    {"AA", "arc absolute", 3, 4, false, c_min, c_max},
    {"AC", "anchor corner", 0, 2, false, c_min, c_max},
    {"AD", "alternate font", 0, -1, false, -32768, 32767},
    {"AR", "arc relative", 3, 4, false, c_min, c_max},
    {"AT", "arc through three points", 4, 5, false, c_min, c_max},
    {"BP", "begin plot", 0, -1, false, -32768, 32767},
    {"BR", "Bezier relative", 6, -1, false, c_min, c_max},
    {"BZ", "Bezier absolute", 6, -1, false, c_min, c_max},
    {"CF", "character fill", 0, 2, false, 0, 255},
    {"CI", "circle", 1, 2, false, c_min, c_max},
    {"CO", "comment", 0, 0, false, 0, 0},
    {"CP", "character plot", 0, 2, false, c_min, c_max},
    {"CR", "colour range", 0, 6, false, -32768, 32767},
    {"CT", "chord tolerance mode", 0, 1, false, 0, 1},
    {"DF", "default values", 0, 0, false, 0, 0},
    {"DI", "absolute direction", 0, 2, false, c_min, c_max},
    {"DL", "download character", 0, -1, false, c_min, c_max},
    {"DR", "relative direction", 0, 2, false, c_min, c_max},
    {"DT", "label terminator", 0, 1, false, 0, 255},
    {"DV", "text direction", 0, 2, false, 0, 3},
    {"EA", "edge rectangle absolute", 2, 2, false, c_min, c_max},
    {"EC", "enable cutter", 0, 1, false, 0, 1},
    {"EP", "edge polygon", 0, 0, false, 0, 0},
    {"ER", "edge rectangle relative", 2, 2, false, c_min, c_max},
    {"ES", "extra space", 0, 2, false, -32768, 32767},
    {"EW", "edge wedge", 3, 4, false, c_min, c_max},
    {"FI", "primary font", 1, 1, false, 0, 32767},
    {"FN", "secondary font", 1, 1, false, 0, 32767},
    {"FP", "fill polygon", 0, 1, false, 0, 1},
    {"FR", "frame advance", 0, 1, false, 0, 1},
    {"FT", "fill type", 0, 3, false, -32768, 32767},
    {"IN", "initialize", 0, 1, false, 0, 1},
    {"IP", "input scaling points", 0, 4, false, c_min, c_max},
    {"IR", "input scaling points relative", 0, 4, false, -32768, 32767},
    {"IW", "input window", 0, 4, false, c_min, c_max},
    {"LA", "line attributes", 0, -1, true, 0, 32767},
    {"LB", "label", 0, 0, false, 0, 0},
    {"LM", "label mode", 0, 2, false, 0, 3},
    {"LO", "label origin", 0, 1, false, 1, 21},
    {"LT", "line type", 0, 3, false, -32768, 32767},
    {"MC", "merge control", 0, 2, false, 0, 255},
    {"MG", "message", 0, 0, false, 0, 0},
    {"MS", "media setting", 0, -1, false, -32768, 32767},
    {"MT", "media type", 0, 1, false, 0, 32767},
    {"NP", "number of pens", 0, 1, false, 2, 32768},
    {"NR", "not ready", 0, 0, false, 0, 0},
    {"PA", "plot absolute", 0, -1, true, c_min, c_max},
    {"PC", "pen colour", 0, 4, false, -32768, 32767},
    {"PD", "pen down", 0, -1, true, c_min, c_max},
    {"PE", "encoded polyline", 0, 0, false, 0, 0},
    {"PG", "advance full page", 0, 1, false, 0, 32767},
    {"PM", "polygon mode", 0, 1, false, 0, 2},
    {"PP", "pixel placement", 0, 1, false, 0, 1},
    {"PR", "plot relative", 0, -1, true, c_min, c_max},
    {"PS", "plot size", 0, 2, false, 1, c_max},
    {"PU", "pen up", 0, -1, true, c_min, c_max},
    {"PW", "pen width", 0, 2, false, 0, 32767},
    {"QL", "quality level", 0, 1, false, 0, 100},
    {"RA", "fill rectangle absolute", 2, 2, false, c_min, c_max},
    {"RF", "raster fill definition", 0, -1, false, 0, 32767},
    {"RO", "rotate coordinate system", 0, 1, false, 0, 270},
    {"RP", "replot", 0, 1, false, 0, 32767},
    {"RR", "fill rectangle relative", 2, 2, false, c_min, c_max},
    {"RT", "relative arc through three points", 4, 5, false, c_min, c_max},
    {"SA", "select alternate font", 0, 0, false, 0, 0},
    {"SB", "scalable or bitmap fonts", 0, 1, false, 0, 1},
    {"SC", "scale", 0, 7, false, c_min, c_max},
    {"SD", "standard font definition", 0, -1, false, -32768, 32767},
    {"SI", "absolute character size", 0, 2, false, -32768, 32767},
    {"SL", "character slant", 0, 1, false, -32768, 32767},
    {"SM", "symbol mode", 0, 0, false, 0, 0},
    {"SP", "select pen", 0, 1, false, 0, 32767},
    {"SR", "relative character size", 0, 2, false, -32768, 32767},
    {"SS", "select standard font", 0, 0, false, 0, 0},
    {"ST", "sort", 0, 1, false, 0, 1},
    {"SV", "screened vectors", 0, 3, false, -32768, 32767},
    {"TR", "transparency mode", 0, 1, false, 0, 1},
    {"UL", "user-defined line type", 0, 21, false, 0, 32767},
    {"WU", "pen width unit", 0, 1, false, 0, 1},
}};

// 1 + the index into hpgl2_mnemonics of every two-letter name, by
// (first - 'A') * 26 + (second - 'A'); 0 for a name not in the table.
inline constexpr std::array<std::uint8_t, 26 * 26> mnemonic_slots = [] {
  // Starts as all zeros, so a pair that no row claims reads as absent.
  std::array<std::uint8_t, 26 * 26> slots{};
  for (std::size_t i = 0; i < hpgl2_mnemonics.size(); ++i) {
    const std::string_view n = hpgl2_mnemonics[i].name;
    // Storing i + 1 keeps 0 free for absent names: AC is row 1, so slot 0 * 26 + 2 = 2 receives 2.
    // Names must be two upper-case letters, ZZ giving the last index, 675. A repeated name would
    // leave only its later row reachable, and the byte limits the table to 255 rows.
    slots[static_cast<std::size_t>((n[0] - 'A') * 26 + (n[1] - 'A'))] = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}();

// The rule of a mnemonic of two upper-case letters, or nullptr.
inline constexpr const mnemonic_rule* find_mnemonic(char a, char b) {
  // The check has to precede the index arithmetic, since lower case is not folded: "Al" would
  // compute 43, the slot of BR, and a lower-case first letter would land beyond the array.
  if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return nullptr;
  const std::uint8_t slot = mnemonic_slots[static_cast<std::size_t>((a - 'A') * 26 + (b - 'A'))];
  // Undoes the + 1 of the index, so the 2 stored for AC leads to row 1. The pointer refers to the
  // constant table itself and stays valid for the whole program.
  return slot == 0 ? nullptr : &hpgl2_mnemonics[slot - 1u];
}

// The size is tested before any character is read, so an empty, one-letter or longer name gives
// nullptr.
inline constexpr const mnemonic_rule* find_mnemonic(std::string_view name) {
  return name.size() == 2 ? find_mnemonic(name[0], name[1]) : nullptr;
}

}  // namespace tvk3::inspect
