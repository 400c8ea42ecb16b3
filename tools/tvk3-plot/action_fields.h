// Reading an action's fields: each check throws usage_error naming the
// action and the field ("<place>: \"<key>\": expected ..."), so that every
// kind of action words its complaints the same way.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "action_tree.h"
#include "actions.h"
#include "host/types.h"
#include "usage_error.h"

namespace tvk3_plot {

// Checks the values of one action and turns them into numbers, texts, colours and points. It holds
// the place by reference, so the place must outlive it, and asks for its text only when a check
// fails. The colour and point checks go through integer() or single(), so their complaints carry
// the same key.
struct action_fields {
  const action_place& where;

  [[noreturn]] void wrong(std::string_view key, const std::string& expected) const {
    throw usage_error{where.text() + ": \"" + std::string(key) + "\": expected " + expected};
  }
  [[noreturn]] void refuse(const std::string& why) const {
    throw usage_error{where.text() + ": " + why};
  }
  value_ref need(const value_ref& o, field key) const {
    if (const auto v = o.find(key)) return *v;
    throw usage_error{where.text() + ": \"" + std::string(name_of(key)) + "\" is missing"};
  }
  std::int32_t integer(const value_ref& v, std::string_view key) const {
    if (!v.is_number_integer()) wrong(key, "an integer");
    // Above the signed 64-bit range the value is only held unsigned.
    if (v.is_number_unsigned() && v.as_uint64() > std::numeric_limits<std::int32_t>::max())
      wrong(key, "an integer in the 32-bit range");
    // Unsigned values over 2147483647 are refused by now, so this conversion cannot wrap a huge
    // one into the accepted range.
    const std::int64_t n = v.as_int64();
    if (n < std::numeric_limits<std::int32_t>::min() ||
        n > std::numeric_limits<std::int32_t>::max())
      wrong(key, "an integer in the 32-bit range");
    return static_cast<std::int32_t>(n);
  }
  // The fallback stands in only for an absent key; a value of the wrong kind or range still
  // throws.
  std::int32_t integer_or(const value_ref& o, field key, std::int32_t fallback) const {
    const auto v = o.find(key);
    return v ? integer(*v, name_of(key)) : fallback;
  }
  double number(const value_ref& v, std::string_view key) const {
    if (!v.is_number()) wrong(key, "a number");
    const double d = v.as_double();
    if (!std::isfinite(d)) wrong(key, "a finite number");
    return d;
  }
  // A number for a single-precision field: it must fit one.
  float single(const value_ref& v, std::string_view key) const {
    const double d = number(v, key);
    // Tested before the cast, because converting a double outside the float range is undefined:
    // 1e39 is refused here, as the largest float is near 3.4e38.
    if (std::fabs(d) > std::numeric_limits<float>::max())
      wrong(key, "a number in the range of a 32-bit float");
    return static_cast<float>(d);
  }
  bool boolean(const value_ref& v, std::string_view key) const {
    if (!v.is_boolean()) wrong(key, "true or false");
    return v.as_bool();
  }
  bool boolean_or(const value_ref& o, field key, bool fallback) const {
    const auto v = o.find(key);
    return v ? boolean(*v, name_of(key)) : fallback;
  }
  std::string text(const value_ref& v, std::string_view key) const {
    if (!v.is_string() || v.as_string().empty()) wrong(key, "a text that is not empty");
    return std::string(v.as_string());
  }
  HT_RGB32 color(const value_ref& v, std::string_view key) const {
    if (!v.is_array() || v.size() != 3) wrong(key, "[r, g, b]");
    int c[3];
    std::size_t i = 0;
    // The size check above keeps i within the three places. [255, 0, 256] fails at its third
    // component, with the key of the whole colour in the message.
    for (const value_ref component : v) {
      c[i] = integer(component, key);
      if (c[i] < 0 || c[i] > 255) wrong(key, "colour components from 0 to 255");
      ++i;
    }
    return HT_RGB32::rgb(c[0], c[1], c[2]);
  }
  HT_DCI_Point point(const value_ref& v, std::string_view key) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) wrong(key, "a point [x, y]");
    HT_DCI_Point p;
    // Lets the loop fill x, y and z by position. With two numbers z keeps the value it had when p
    // was made.
    std::int32_t* const coordinates[3] = {&p.x, &p.y, &p.z};
    std::size_t i = 0;
    for (const value_ref c : v) *coordinates[i++] = integer(c, key);
    return p;
  }
  // Like point(), but each coordinate goes through single(), so [1.5, 2] is accepted here and
  // refused there.
  HT_Point float_point(const value_ref& v, std::string_view key) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) wrong(key, "a point [x, y]");
    HT_Point p;
    float* const coordinates[3] = {&p.x, &p.y, &p.z};
    std::size_t i = 0;
    for (const value_ref c : v) *coordinates[i++] = single(c, key);
    return p;
  }
};

}  // namespace tvk3_plot
