// What the driver last told the printer about pens and line and fill
// attributes, so that an unchanged value is not sent twice. Reset at
// construction, at begin picture and at end picture.
#pragma once

namespace tvk3 {

struct attribute_cache {
  int selected_pen = -1;
  int line_width = -1;
  int line_type = -1;
  int line_type_flag = 0;
  int line_end = -1;
  int line_join = -1;
  int fill_type = -1;
  int fill_flags = -1;
  bool merge_flag_a = false;
  bool merge_flag_b = false;

  void reset() { *this = attribute_cache{}; }
};

}  // namespace tvk3
