// The application object of the class library that stands in for MFC: one
// static instance per module, whose initialisation and exit the module runs
// from its load and unload (see module_entry.h). Virtual slots in the class
// library's order: destructor, message-map accessor, initialisation, exit.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// A message map: the chain of command handlers of a class. Our class library
// dispatches no messages through it; it keeps the chain so that a derived
// application can name its base map as in the class library.
struct message_map {
  const message_map* base;
};

}  // namespace platform

class TVK3_PLATFORM_API CWinApp {
 public:
  explicit CWinApp(const char16_t* app_name = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The application class's own message map (its base is null).
  static const platform::message_map* application_message_map();

  virtual const platform::message_map* GetMessageMap() const;
  // The class library's own application initialisation: returns 1 (success).
  virtual int InitInstance();
  // The class library's own exit: returns 0.
  virtual int ExitInstance();

  // The name given to the constructor; empty when none was given.
  const std::u16string& app_name() const { return m_app_name; }

  // The module instance the application belongs to; the module sets it.
  platform::module_handle m_hInstance = nullptr;

 private:
  std::u16string m_app_name;
};
