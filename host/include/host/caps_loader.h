// The caps loader: fills a plotter's capabilities and its default
// configuration from the model file (docs/model-file.md gives the keys).
// Not thread-safe. The class factory's HD_Create_Caps_Loader makes one; the
// caller takes the first reference.
#pragma once

#include <string>

#include "host/exception.h"
#include "host/object.h"
#include "host/plotter_objects.h"
#include "host/smart_pointer.h"

class PM_DRC_Caps_Loader : public HT_Counted {
 public:
  explicit PM_DRC_Caps_Loader(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  ~PM_DRC_Caps_Loader() override;

  // Reads the model file at path and fills the parts of caps and config in
  // place: a part the object lacks is created and installed; a key the file
  // does not give keeps the part's current value; a list the file gives
  // replaces the list held; a custom capability or configuration item
  // replaces the one of the same name. Unknown keys are ignored.
  // Throws a pointer to a new HT_Exception (module null, code 0, where
  // "PM_DRC_Caps_Loader::load") when the file cannot be read or parsed, or a
  // value has the wrong type ("path: configuration.media.area: expected 4
  // numbers"), and when memory runs out ("path: out of memory"). The whole
  // file is checked before anything is changed, so a load that fails on a
  // value leaves caps and config as they were.
  void load(const char16_t* path, HT_Plotter_Capabilities& caps, HT_Plotter_Configuration& config);
  // The same for the text of a model file already read (tests and fuzzing);
  // path only names the file in messages.
  void load_text(std::string text, const char16_t* path, HT_Plotter_Capabilities& caps,
                 HT_Plotter_Configuration& config);

 private:
  // Fills caps and config from text that PM_Check_Model_Text accepted.
  void fill(const std::string& checked_text, const char16_t* path, HT_Plotter_Capabilities& caps,
            HT_Plotter_Configuration& config);

  HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
};
