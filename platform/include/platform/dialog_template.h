// Dialog templates of the dialog class library: the compiled-in form a
// module's template source expands to (read by the headless back end), and
// the form read back from a compiled dialog resource (DLGTEMPLATE or
// DLGTEMPLATEEX), so that tests can compare both with what the templates must
// hold. Positions and sizes are in dialog units. Plain data, thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dialog_styles.h"
#include "platform/platform.h"

namespace platform {

// What a control is; each kind is one window class with its type style
// (dialog_styles.h, PLATFORM_KIND_*).
enum class control_kind {
  group_box,
  auto_check_box,
  auto_radio_button,
  static_text,
  edit_box,
  spin_button,
  drop_down_list,
  push_button,
  default_push_button,
  unknown,  // only from a parsed resource whose class or style fits no kind
};

// One control of a compiled-in template. text is never null ("" for none).
struct dialog_control_template {
  int id;
  control_kind kind;
  const char16_t* text;
  int x, y, cx, cy;
  std::uint32_t style;  // window and control style bits, PLATFORM_WS_VISIBLE included
};

// One compiled-in dialog template.
struct dialog_template {
  unsigned id;
  const char16_t* caption;
  int x, y, cx, cy;
  std::uint32_t style;  // dialog window style (PLATFORM_WS_POPUP | ...)
  std::uint32_t ex_style;
  const char16_t* font;  // face name
  int point_size;
  std::span<const dialog_control_template> controls;
};

// A module's compiled-in templates, looked up by id.
struct dialog_template_table {
  std::span<const dialog_template* const> templates;
  // The template with the id, or null.
  TVK3_PLATFORM_API const dialog_template* find(unsigned id) const;
};

// A template as read back from a compiled dialog resource.
struct parsed_dialog_control {
  int id = 0;
  std::u16string window_class;                // "Button", "Edit", "Static", "ListBox", "ScrollBar",
                                              // "ComboBox" for the predefined atoms, else the name
  control_kind kind = control_kind::unknown;  // deduced from class and style
  std::u16string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
};
struct parsed_dialog_template {
  bool extended = false;  // DLGTEMPLATEEX
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::u16string caption;
  std::u16string font;  // empty without DS_SETFONT
  int point_size = 0;
  int weight = 0;
  bool italic = false;
  int charset = 0;
  std::vector<parsed_dialog_control> controls;
};

// The kind a control of the given window class and style is, or unknown.
TVK3_PLATFORM_API control_kind kind_of_control(const std::u16string& window_class,
                                               std::uint32_t style);

// Reads a dialog resource (DLGTEMPLATE or DLGTEMPLATEEX, as RT_DIALOG holds
// it); nothing when the bytes are cut short or malformed.
TVK3_PLATFORM_API std::optional<parsed_dialog_template> parse_dialog_template(
    std::span<const std::uint8_t> bytes);

// The raw RT_DIALOG resource id of a module (FindResource/LoadResource);
// nothing when the module has none. On POSIX modules hold no such resources:
// always nothing.
TVK3_PLATFORM_API std::optional<std::vector<std::uint8_t>> dialog_resource(module_handle module,
                                                                           unsigned id);

}  // namespace platform
