// The compiled-in form of the four dialog templates, expanded from the same
// template sources that module.rc turns into the module's DIALOGEX resources,
// so that the headless back end never holds a copy typed by hand.
#include "dialogs/templates/dialog_templates.h"

#include <array>

#include "platform/dialog_styles.h"

namespace tvk3 {
namespace {

#define DIALOG_TEMPLATE(id, x, y, cx, cy, style, caption, points, font)
#define DIALOG_CONTROL(id, kind, extra, text, x, y, cx, cy)                \
  platform::dialog_control_template{                                       \
      (id), platform::control_kind::kind,        u"" text, (x), (y), (cx), \
      (cy), PLATFORM_KIND_STYLE_##kind | (extra)},
#define DIALOG_TEMPLATE_END(id)

constexpr platform::dialog_control_template controls_101[] = {
#include "dialogs/templates/template_101.def"
};
constexpr platform::dialog_control_template controls_105[] = {
#include "dialogs/templates/template_105.def"
};
constexpr platform::dialog_control_template controls_111[] = {
#include "dialogs/templates/template_111.def"
};
constexpr platform::dialog_control_template controls_112[] = {
#include "dialogs/templates/template_112.def"
};

#undef DIALOG_TEMPLATE
#undef DIALOG_CONTROL
#undef DIALOG_TEMPLATE_END

// The window of each template, from the same sources (the controls expand to nothing).
#define DIALOG_TEMPLATE(id, x, y, cx, cy, style, caption, points, font) \
  constexpr platform::dialog_template template_##id{                    \
      (id), u"" caption, (x), (y), (cx), (cy), (style), 0, u"" font, (points), controls_##id};
#define DIALOG_CONTROL(id, kind, extra, text, x, y, cx, cy)
#define DIALOG_TEMPLATE_END(id)

#include "dialogs/templates/template_101.def"
#include "dialogs/templates/template_105.def"
#include "dialogs/templates/template_111.def"
#include "dialogs/templates/template_112.def"

#undef DIALOG_TEMPLATE
#undef DIALOG_CONTROL
#undef DIALOG_TEMPLATE_END

constexpr std::array<const platform::dialog_template*, 4> all_templates = {
    &template_101, &template_105, &template_111, &template_112};

constexpr platform::dialog_template_table table{all_templates};

}  // namespace

const platform::dialog_template_table& custom_settings_templates() { return table; }

const platform::module_state& dialog_module_state() {
  // The module that holds this table holds the resources built from the same sources.
  static const platform::module_state state{platform::module_containing(&table), &table};
  return state;
}

}  // namespace tvk3
