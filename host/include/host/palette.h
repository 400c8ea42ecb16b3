// Palettes: 256 entries of an HT_RGB32 colour and a use count; an entry is in
// use while its count is nonzero. Grey ramps and colour cubes fill a run of
// entries when installed. closest_match finds the nearest entry by RGB distance.
#pragma once

#include <array>

#include "host/object.h"
#include "host/smart_pointer.h"
#include "host/types.h"

struct HT_Palette_Entry {
  HT_RGB32 color{};
  int use_count = 0;
};

// A grey ramp of `levels` levels from black to white, placed from `first_index`.
class HT_Gray_Ramp : public HT_Counted {
 public:
  HT_Gray_Ramp(float gamma, int levels) : m_gamma(gamma), m_levels(levels) {}
  void set_first_index(int index) { m_first = index; }
  void set_levels(int levels) { m_levels = levels; }
  int first_index() const { return m_first; }
  int levels() const { return m_levels; }
  float gamma() const { return m_gamma; }
  // True when the ramp has at least 2 levels and fits the palette.
  bool validate();
  bool valid() const { return m_valid; }

 private:
  float m_gamma;
  int m_levels;
  int m_first = 0;
  bool m_valid = false;
};

// A colour cube of r x g x b levels placed from `first_index`, red slowest.
class HT_Color_Cube : public HT_Counted {
 public:
  HT_Color_Cube(float gamma, int levels) : m_gamma(gamma), m_r(levels), m_g(levels), m_b(levels) {}
  void set_levels(int r, int g, int b) { m_r = r; m_g = g; m_b = b; }
  float gamma() const { return m_gamma; }
  void set_first_index(int index) { m_first = index; }
  int first_index() const { return m_first; }
  int red_levels() const { return m_r; }
  int green_levels() const { return m_g; }
  int blue_levels() const { return m_b; }
  bool validate();
  bool valid() const { return m_valid; }

 private:
  float m_gamma;
  int m_r, m_g, m_b;
  int m_first = 0;
  bool m_valid = false;
};

class HT_Palette : public HT_Counted {
 public:
  static constexpr int size = 256;
  HT_Palette() = default;
  // A copy is a new object with a reference count of its own.
  HT_Palette(const HT_Palette& other)  // NOLINT(bugprone-copy-constructor-init)
      : HT_Counted(), m_entries(other.m_entries) {}
  ~HT_Palette() override;

  // Writable access; counts as a change of the palette.
  HT_Palette_Entry& entry(int i) {
    changed();
    return m_entries.at(static_cast<std::size_t>(i));
  }
  const HT_Palette_Entry& entry(int i) const { return m_entries.at(static_cast<std::size_t>(i)); }
  // Sets the colour and counts one more use.
  void set_entry(int i, const HT_RGB32& color) {
    HT_Palette_Entry& e = entry(i);  // counts as a change
    e.color = color;
    ++e.use_count;
  }
  // Gives back one use of the entry (never below 0).
  void release_entry(int i) {
    HT_Palette_Entry& e = entry(i);
    if (e.use_count > 0) --e.use_count;
  }
  bool in_use(int i) const { return entry(i).use_count != 0; }
  // Installs a validated ramp or cube; false when it is not valid.
  bool install(const HT_Gray_Ramp& ramp);
  bool install(const HT_Color_Cube& cube);
  // Index of the in-use entry nearest to color by squared RGB distance, the
  // lowest index on a tie; -1 when no entry is in use. With exact_first the
  // search also skips entry 0 (pens are numbered from 1).
  int closest_match(const HT_RGB32& color, bool exact_first) const;

 private:
  void changed() { ++m_version; }

  std::array<HT_Palette_Entry, size> m_entries{};
  // The last answer of closest_match for each value of its flag, valid while
  // the palette has not changed since: a driver asks for the same colour
  // again and again.
  struct remembered_match {
    unsigned long version = 0;
    HT_RGB32 color{};
    int result = -1;
    bool valid = false;
  };
  unsigned long m_version = 1;
  mutable remembered_match m_last_match[2];
};
