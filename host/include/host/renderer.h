// The renderer bases a device driver derives from: HT_Renderer_Data,
// HT_Device_Data and HT_Plotter_Device_Data. They declare the host's virtual
// slots 0 to 28 in this order, hold the requested and current renderer
// options, the plotter options, two option tables, the device option table,
// the action table, the plotter definition pointer and the error handler.
// One thread at a time, as the host drives one device from one thread.
#pragma once

#include "host/actions.h"
#include "host/exception.h"
#include "host/object.h"
#include "host/options.h"
#include "host/smart_pointer.h"
#include "host/string.h"
#include "host/types.h"

class HT_Plotter_Definition;
class HT_Plot_Progress_Monitor;

// What the host tells a device about the document that a picture belongs to.
struct HT_Document_Info {
  HT_String name;
  // Where the output channel writes the job (a file path, UTF-8); "-" is
  // standard output.
  std::string output_path;
};

// The device option table: options a device publishes for the host's dialogs.
class HT_Device_Option_Table {
 public:
  HT_Option_Table& options() { return m_options; }
  void clear() { m_options = HT_Option_Table(); }

 private:
  HT_Option_Table m_options;
};

class HT_Renderer_Data : public HT_Counted {
 public:
  HT_Renderer_Data();
  ~HT_Renderer_Data() override;                                        // slot 0
  virtual int renderer_query() const;                                  // slot 1
  virtual HT_Renderer_Options& get_requested_options();                // slot 2
  virtual HT_Renderer_Options& get_requested_renderer_options();       // slot 3
  virtual void optimize_current_options();                             // slot 4
  virtual void optimize_current_renderer_options();                    // slot 5
  virtual HT_Device_Option_Table& get_device_option_table();           // slot 6
  virtual int establish();                                             // slot 7
  virtual int establish_all();                                         // slot 8
  virtual void begin_picture(const HT_Document_Info& document);        // slot 9
  virtual void begin_picture_all(const HT_Document_Info& document);    // slot 10
  virtual void end_picture();                                          // slot 11
  virtual void end_picture_all();                                      // slot 12
  virtual void update();                                               // slot 13
  virtual void update_all();                                           // slot 14

  // The host derives the current options from the requested ones.
  void update_current_options() { m_current_options = m_requested_options; }
  HT_Renderer_Options& current_options() { return m_current_options; }
  const HT_Renderer_Options& current_options() const { return m_current_options; }
  HT_Renderer_Options& requested_options() { return m_requested_options; }
  HT_Plotter_Options& plotter_options() { return m_plotter_options; }
  // The renderer's two option tables (0 and 1).
  HT_Option_Table& option_table(int which) { return m_option_tables[which == 0 ? 0 : 1]; }
  HT_Action_Table& actions() { return m_actions; }
  const HT_Action_Table& actions() const { return m_actions; }
  // Installs the host's standard routine in every record of the action table.
  // With keep_existing, records that already hold a callback keep it.
  void set_standard_actions(bool keep_existing);

 protected:
  HT_Renderer_Options m_requested_options;
  HT_Renderer_Options m_current_options;
  HT_Plotter_Options m_plotter_options;
  HT_Option_Table m_option_tables[2];
  HT_Device_Option_Table m_device_option_table;
  HT_Action_Table m_actions;
};

class HT_Device_Data : public HT_Renderer_Data {
 public:
  ~HT_Device_Data() override;
  virtual bool is_pen_indexed_device() const;                          // slot 15
};

class HT_Plotter_Device_Data : public HT_Device_Data {
 public:
  ~HT_Plotter_Device_Data() override;
  virtual bool set_plotter_definition(HT_Plotter_Definition* definition);          // slot 16
  virtual void set_error_handler(const HT_Smart_Pointer<HT_Error_Handler>& h);     // slot 17
  virtual HT_Plotter_Definition* create_plotter_definition();                      // slot 18
  virtual int begin_banding();                                                     // slot 19
  virtual bool next_band(HT_Int_Rectangle& band);                                  // slot 20
  virtual bool is_preplot_pass() const;                                            // slot 21
  virtual bool can_alpha_blend() const;                                            // slot 22
  virtual int truetype_text_info() const;                                          // slot 23
  virtual void set_true_bounds(const HT_Int_Rectangle& bounds);                    // slot 24
  virtual void set_current_viewport_bounds(const HT_Int_Rectangle& bounds);        // slot 25
  virtual bool device_query() const;                                               // slot 26
  virtual void set_plot_transparency(bool on);                                     // slot 27
  virtual bool get_plot_transparency() const;                                      // slot 28

  // The plot progress monitor of the device's plotter definition (through its
  // shoebox), for the host's standard routines; null when it has none.
  HT_Plot_Progress_Monitor* plot_progress_monitor() const;

 protected:
  HT_Plotter_Definition* m_plotter_def = nullptr;
  HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
  HT_Int_Rectangle m_true_bounds{};
  HT_Int_Rectangle m_viewport_bounds{};
  bool m_plot_transparency = false;
};
