// The host's defaults for the renderer bases' slots. Devices override what
// they do themselves; the picture-cycle "_all" slots run the device's own step.
#include "host/renderer.h"

#include <new>

#include "host/plotter_objects.h"
#include "host/progress.h"

// Gives the renderer base classes a default for each slot, so that a device need only override
// what it does differently. The defaults mostly do nothing or answer 0 or false, and the "_all"
// forms pass straight on to the plain step. The plotter base also keeps the definition pointer,
// error handler, bounds and transparency flag set on it, and finds the progress monitor through
// that definition.
HT_Renderer_Data::HT_Renderer_Data() = default;
HT_Renderer_Data::~HT_Renderer_Data() = default;

int HT_Renderer_Data::renderer_query() const { return 0; }
// Both getters return the same object, so a change made through one shows through the other.
HT_Renderer_Options& HT_Renderer_Data::get_requested_options() { return m_requested_options; }
HT_Renderer_Options& HT_Renderer_Data::get_requested_renderer_options() {
  return m_requested_options;
}
void HT_Renderer_Data::optimize_current_options() { update_current_options(); }
void HT_Renderer_Data::optimize_current_renderer_options() { update_current_options(); }
HT_Device_Option_Table& HT_Renderer_Data::get_device_option_table() {
  return m_device_option_table;
}
int HT_Renderer_Data::establish() { return 0; }
// The result of establish() is passed on unchanged.
int HT_Renderer_Data::establish_all() { return establish(); }
void HT_Renderer_Data::begin_picture(const HT_Document_Info&) {}
void HT_Renderer_Data::begin_picture_all(const HT_Document_Info& document) {
  begin_picture(document);
}
void HT_Renderer_Data::end_picture() {}
void HT_Renderer_Data::end_picture_all() { end_picture(); }
void HT_Renderer_Data::update() {}
void HT_Renderer_Data::update_all() { update(); }

HT_Device_Data::~HT_Device_Data() = default;

bool HT_Device_Data::is_pen_indexed_device() const {
  return current_options().color_system() == HT_COLOR_SYSTEM_PEN_INDEXED;
}

// The definition pointer is not owned by the base: a device that owns its
// definition deletes it itself.
HT_Plotter_Device_Data::~HT_Plotter_Device_Data() = default;

// Walks from definition to shoebox to monitor and answers null if either of the first two is
// missing, so callers must check. The result is a plain pointer and keeps nothing alive.
HT_Plot_Progress_Monitor* HT_Plotter_Device_Data::plot_progress_monitor() const {
  if (m_plotter_def == nullptr) return nullptr;
  const HT_Smart_Pointer<HT_Shoebox> shoebox = m_plotter_def->get_shoebox();
  return shoebox ? shoebox->get_progress_monitor() : nullptr;
}

// Only the pointer is replaced; the previous definition is not deleted. Null is accepted and
// leaves the device without a monitor.
bool HT_Plotter_Device_Data::set_plotter_definition(HT_Plotter_Definition* definition) {
  m_plotter_def = definition;
  return true;
}

void HT_Plotter_Device_Data::set_error_handler(const HT_Smart_Pointer<HT_Error_Handler>& h) {
  m_error_handler = h;
}

// Answers null when memory runs out. The new definition is not stored in m_plotter_def, and it
// gets the error handler held at this moment, so a later set_error_handler does not go through
// here.
HT_Plotter_Definition* HT_Plotter_Device_Data::create_plotter_definition() {
  return new (std::nothrow) HT_Std_Plotter_Definition(m_error_handler);
}

int HT_Plotter_Device_Data::begin_banding() { return 0; }
// With false at the first call, a loop over bands ends at once and the rectangle is left as it
// was.
bool HT_Plotter_Device_Data::next_band(HT_Int_Rectangle&) { return false; }
bool HT_Plotter_Device_Data::is_preplot_pass() const { return false; }
bool HT_Plotter_Device_Data::can_alpha_blend() const { return false; }
int HT_Plotter_Device_Data::truetype_text_info() const { return 0; }
void HT_Plotter_Device_Data::set_true_bounds(const HT_Int_Rectangle& bounds) {
  m_true_bounds = bounds;
}
void HT_Plotter_Device_Data::set_current_viewport_bounds(const HT_Int_Rectangle& bounds) {
  m_viewport_bounds = bounds;
}
bool HT_Plotter_Device_Data::device_query() const { return false; }
void HT_Plotter_Device_Data::set_plot_transparency(bool on) { m_plot_transparency = on; }
bool HT_Plotter_Device_Data::get_plot_transparency() const { return m_plot_transparency; }
