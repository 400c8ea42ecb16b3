// Page set-up: plot size, scaling points, scaling and rotation, so that one
// user unit on the printer is one device unit of the host's window. Written
// once per picture, directly (the Emulation copy does not gate it).
#include <cstdint>

#include "driver/device_rounding.h"
#include "driver/hpgl2_driver.h"
#include "driver/parameter_ranges.h"

namespace {
// Millimetres per inch, held in single precision: in the double-precision
// plot size it is 25.399999618530273.
constexpr float mm_per_inch = 25.4f;
// HP-GL/2 plotter units per inch (0.025 mm each).
constexpr float plotter_units_per_inch = 1016.0f;
// PS: a page of at least one plotter unit, within the printer's numbers.
constexpr tvk3::parameter_range plot_size_range{1.0, tvk3::real_parameter.high};
}  // namespace

void HPGL2_Driver::page_setup() {
  HT_Smart_Pointer<HT_Plotter_Configuration> config;
  if (m_plotter_def) config = m_plotter_def->get_plotter_configuration();
  HT_Smart_Pointer<HT_Media_Configuration> media;
  if (config) media = config->get_media_configuration();

  HT_Float_Rectangle area{};
  if (media) area = media->media_area();
  const float width_mm = area.x_max - area.x_min + 1.0f;
  const float height_mm = area.y_max - area.y_min + 1.0f;

  // Only a landscape area whose media settings allow it stays unrotated.
  HT_Smart_Pointer<HT_Media_Settings> settings;
  if (media) settings = media->get_settings();
  const bool may_stay_unrotated = settings && settings->flag();
  m_rotated = (!may_stay_unrotated || height_mm >= width_mm) ? 1 : 0;

  // The page in plotter units, in double precision.
  const double inch = static_cast<double>(mm_per_inch);
  const double per_inch = static_cast<double>(plotter_units_per_inch);
  const std::int32_t plot_width =
      tvk3::clamp_truncate((static_cast<double>(width_mm) - 1.0) / inch * per_inch + 0.5);
  const std::int32_t plot_height =
      tvk3::clamp_truncate((static_cast<double>(height_mm) - 1.0) / inch * per_inch + 0.5);

  // The page in device units, in single precision.
  const float across = plotter_units_per_inch / static_cast<float>(m_units_per_inch_x);
  const float down = plotter_units_per_inch / static_cast<float>(m_units_per_inch_y);
  const std::int32_t device_width =
      tvk3::clamp_truncate(static_cast<double>(static_cast<float>(plot_width) / across));
  const std::int32_t device_height =
      tvk3::clamp_truncate(static_cast<double>(static_cast<float>(plot_height) / down));

  // A page the printer cannot take (a reversed or empty media area, one
  // beyond the printer's numbers) is not set up: nothing of it is written
  // and the host is told.
  const auto page_number = [](std::int32_t v) { return tvk3::within(plot_size_range, v); };
  const auto scale_number = [](std::int32_t v) { return tvk3::within(tvk3::real_parameter, v); };
  if (!page_number(plot_width) || !page_number(plot_height) || !scale_number(device_width) ||
      !scale_number(device_height)) {
    refuse_number();
    take_refused_number();
    return;
  }

  using tvk3::command;
  // PSlength,width  plot size.
  send_always(command("PS") << plot_height << ',' << plot_width);
  // IPp1x,p1y,p2x,p2y  scaling points: P1 at the far end of x, P2 on y; rotated,
  // P1 on y and P2 at the far end of x.
  if (m_rotated == 0)
    send_always(command("IP") << plot_width << ",0,0," << plot_height);
  else
    send_always(command("IP0,") << plot_height << ',' << plot_width << ",0");
  // SC0,xmax,0,ymax  user units are device units.
  send_always(command("SC0,") << device_width << ",0," << device_height);
  // IW;  input window: the whole page.
  send_always(command("IW;"));
  // PUPA0,0PR  pen up at the origin, then relative plotting (begin picture
  // returns to absolute).
  send_always(command("PUPA0,0PR"));
  // RO90  rotate the coordinate system by 90 degrees.
  if (m_rotated != 0) send_always(command("RO90"));
}
