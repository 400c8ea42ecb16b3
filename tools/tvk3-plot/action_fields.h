// Reading an action's fields: each check throws usage_error naming the
// action and the field ("<place>: \"<key>\": expected ..."), so that every
// kind of action words its complaints the same way.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "actions.h"
#include "host/types.h"
#include "usage_error.h"

namespace tvk3_plot {

struct action_fields {
  using json = nlohmann::json;

  const action_place& where;

  [[noreturn]] void wrong(const std::string& key, const std::string& expected) const {
    throw usage_error{where.text() + ": \"" + key + "\": expected " + expected};
  }
  [[noreturn]] void refuse(const std::string& why) const {
    throw usage_error{where.text() + ": " + why};
  }
  const json& need(const json& o, const char* key) const {
    if (!o.contains(key))
      throw usage_error{where.text() + ": \"" + std::string(key) + "\" is missing"};
    return o[key];
  }
  std::int32_t integer(const json& v, const std::string& key) const {
    if (!v.is_number_integer()) wrong(key, "an integer");
    // Above the signed 64-bit range the value is only held unsigned.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
      wrong(key, "an integer in the 32-bit range");
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
      wrong(key, "an integer in the 32-bit range");
    return static_cast<std::int32_t>(n);
  }
  std::int32_t integer_or(const json& o, const char* key, std::int32_t fallback) const {
    return o.contains(key) ? integer(o[key], key) : fallback;
  }
  double number(const json& v, const std::string& key) const {
    if (!v.is_number()) wrong(key, "a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) wrong(key, "a finite number");
    return d;
  }
  // A number for a single-precision field: it must fit one.
  float single(const json& v, const std::string& key) const {
    const double d = number(v, key);
    if (std::fabs(d) > std::numeric_limits<float>::max())
      wrong(key, "a number in the range of a 32-bit float");
    return static_cast<float>(d);
  }
  bool boolean(const json& v, const std::string& key) const {
    if (!v.is_boolean()) wrong(key, "true or false");
    return v.get<bool>();
  }
  bool boolean_or(const json& o, const char* key, bool fallback) const {
    return o.contains(key) ? boolean(o[key], key) : fallback;
  }
  std::string text(const json& v, const std::string& key) const {
    if (!v.is_string() || v.get<std::string>().empty()) wrong(key, "a text that is not empty");
    return v.get<std::string>();
  }
  HT_RGB32 color(const json& v, const std::string& key) const {
    if (!v.is_array() || v.size() != 3) wrong(key, "[r, g, b]");
    int c[3];
    for (std::size_t i = 0; i < 3; ++i) {
      c[i] = integer(v[i], key);
      if (c[i] < 0 || c[i] > 255) wrong(key, "colour components from 0 to 255");
    }
    return HT_RGB32::rgb(c[0], c[1], c[2]);
  }
  HT_DCI_Point point(const json& v, const std::string& key) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) wrong(key, "a point [x, y]");
    HT_DCI_Point p;
    p.x = integer(v[0], key);
    p.y = integer(v[1], key);
    if (v.size() == 3) p.z = integer(v[2], key);
    return p;
  }
  HT_Point float_point(const json& v, const std::string& key) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) wrong(key, "a point [x, y]");
    HT_Point p;
    p.x = single(v[0], key);
    p.y = single(v[1], key);
    if (v.size() == 3) p.z = single(v[2], key);
    return p;
  }
};

}  // namespace tvk3_plot
