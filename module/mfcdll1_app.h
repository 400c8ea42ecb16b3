// CMfcdll1App: the module's application object. Its one task is to load the
// resource module beside the driver module when the module is loaded, and to
// free it again when the module is unloaded.
#pragma once

#include "platform/winapp.h"

class CMfcdll1App : public CWinApp {
 public:
  CMfcdll1App();
  ~CMfcdll1App() override;
  const platform::message_map* GetMessageMap() const override;
  // Loads the resource module; on failure shows a message box and reports 0,
  // which makes the module's load fail.
  int InitInstance() override;
  // Frees the resource module: 1 when one was loaded, else 0.
  int ExitInstance() override;
};
