// A host definition shaped per test and a headless session that plays the
// user of the custom properties dialogs, opened through the editor as the
// plotter definition's CustomConfigure opens them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/custom_settings_editor.h"
#include "dialogs/templates/dialog_templates.h"
#include "platform/headless_dialog.h"
#include "tests/support/driver_fixture.h"

namespace tvk3_test {

using platform::headless::dialog_driver;

// The model offers the property (its capability exists) with this value.
inline void offer(host_setup& host, const char16_t* name, int value) {
  host.set_capability(name, 0);
  host.set_long(name, value);
}
inline void offer_text(host_setup& host, const char16_t* name, const char16_t* value) {
  host.set_capability(name, 0);
  host.set_string(name, value);
}
inline void set_media(host_setup& host, const char16_t* size, const char16_t* source) {
  host.media().set_size_name(HT_String(size));
  host.media().set_source_name(HT_String(source));
}
// The item's current integer value (the test fails without the item).
inline std::int32_t item_of(host_setup& host, const char16_t* name) {
  auto found = host.config().get_custom_configuration()->get_custom_config_item(name);
  if (!found || !found->get_data()) {
    ADD_FAILURE() << "no item " << testing::PrintToString(std::u16string(name));
    return -9999;
  }
  return found->get_data()->long_value();
}
inline bool has_item(host_setup& host, const char16_t* name) {
  return static_cast<bool>(host.config().get_custom_configuration()->get_custom_config_item(name));
}

class dialog_test : public ::testing::Test {
 protected:
  void offer(const char16_t* name, int value) { tvk3_test::offer(host, name, value); }
  static void offer(host_setup& on, const char16_t* name, int value) {
    tvk3_test::offer(on, name, value);
  }
  void offer_text(const char16_t* name, const char16_t* value) {
    tvk3_test::offer_text(host, name, value);
  }
  void media(const char16_t* size, const char16_t* source) { set_media(host, size, source); }
  std::int32_t item(const char16_t* name) { return item_of(host, name); }
  std::u16string item_text(const char16_t* name) {
    auto found = host.config().get_custom_configuration()->get_custom_config_item(name);
    if (!found || !found->get_data()) return u"(none)";
    return found->get_data()->string_value().str();
  }
  // Opens the dialog through the editor with `script` playing the user;
  // returns what CustomConfigure would return.
  bool run(std::function<void(dialog_driver&)> script) { return run_on(host, std::move(script)); }
  bool run_on(host_setup& on, std::function<void(dialog_driver&)> script) {
    if (script) session.on_next_dialog(std::move(script));
    return editor.edit(on.definition(), platform::headless::session::host_window());
  }

  host_setup host;
  platform::headless::session session;
  tvk3::dialogs::custom_settings_editor editor{tvk3::dialog_module_state()};
};

}  // namespace tvk3_test
