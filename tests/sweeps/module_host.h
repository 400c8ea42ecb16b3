// A host application in miniature around the built driver module, for the
// failure sweeps: it loads the module as tvk3-plot does, takes the steps of
// the picture cycle one by one (a step that fails stays to be taken again),
// and prints the small picture of small_picture.h (or another picture it is
// given) into a recording channel.
#pragma once

#include <functional>
#include <string>

#include "host/class_factory.h"
#include "host/plotter_io.h"
#include "host/plotter_objects.h"
#include "host/renderer.h"
#include "small_picture.h"

namespace tvk3_sweep {

// The steps before a picture, in the order the host takes them.
enum class step {
  device,              // HD_Create_Plotter_Device
  definition,          // the device's definition, then the class factory's
  model_file,          // the factory's caps loader reads the model file
  error_handler,       // set_error_handler
  plotter_definition,  // set_plotter_definition
  establish,           // establish_all
  ready,               // pictures can be printed
};
const char* step_name(step s);

// Thrown by prepare when an entry gave its documented null (or false) result.
struct failure_result {
  step at;
};

// The drawing actions of a picture other than the small one (the demo).
using picture_drawing = std::function<void(HT_Renderer_Data&)>;

class module_host {
 public:
  // A host that prints the small picture, or the picture `draw` sends.
  explicit module_host(picture_drawing draw = {});
  ~module_host();
  module_host(const module_host&) = delete;
  module_host& operator=(const module_host&) = delete;

  // Takes the steps not taken yet, in order; throws what a step throws (and
  // failure_result for a null or false answer), leaving that step to take.
  void prepare();
  step next_step() const { return m_next; }

  // Hands the device the definition once more (when ready). The driver's
  // route to the progress monitor lasts until the end of the next picture,
  // so a test that wants to hear of a failure adopts before each picture.
  void adopt_definition_again();

  // One picture: begin, every action of the small picture, end. Returns what
  // the picture wrote (empty when its channel did not open).
  std::string print_picture();
  // One picture without drawing.
  std::string print_empty_picture();
  // The same in two parts, for a test that must not allocate itself while it
  // watches the picture: the documents the channel has, the picture, and
  // what the picture wrote.
  std::size_t documents() const;
  void draw_picture(bool with_actions = true);
  std::string job_after(std::size_t documents) const;

  HT_Plot_Progress_Monitor& monitor() { return *m_monitor; }
  // The channel the device writes to (null before set_error_handler).
  HT_Recording_Plotter_IO* channel() const { return m_channel.get(); }

 private:
  HT_Smart_Pointer<HT_Error_Handler> m_handler;
  HT_Smart_Pointer<HT_Plot_Progress_Monitor> m_monitor;
  HT_Smart_Pointer<HT_Recording_Plotter_IO> m_channel;
  HT_Smart_Pointer<HT_Plotter_Device_Data> m_device;
  HT_Smart_Pointer<HT_Plotter_Definition> m_definition;
  small_picture m_picture;
  picture_drawing m_draw;
  step m_next = step::device;
};

}  // namespace tvk3_sweep
