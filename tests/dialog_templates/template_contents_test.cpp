// The dialog templates compared control by control with the layouts they must
// have: the compiled-in table of the headless back end on every platform and,
// on Windows, the DIALOGEX resources read back from the built driver module.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/templates/dialog_templates.h"
#include "expected_templates.h"
#include "platform/dialog_template.h"
#include "platform/platform.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using platform::control_kind;
using tvk3_test::expected_control;
using tvk3_test::expected_template;

// Style bits with the values of the Windows headers, written out here so that
// the comparison does not lean on the library's own style header.
constexpr std::uint32_t ws_child = 0x40000000, ws_visible = 0x10000000, ws_group = 0x00020000,
                        ws_tabstop = 0x00010000, ws_border = 0x00800000, ws_vscroll = 0x00200000,
                        ws_popup = 0x80000000, ws_caption = 0x00C00000, ws_sysmenu = 0x00080000;
constexpr std::uint32_t ds_setfont = 0x40, ds_modalframe = 0x80, ds_contexthelp = 0x2000;

// The style a control of the layouts has: a visible child; tab stops on check
// boxes, edit boxes, lists and push buttons; a new group at each group box,
// static text, list and first radio button (the emulation list of template
// 111 continues the group of its label).
std::uint32_t expected_style(unsigned template_id, const expected_control& control) {
  std::uint32_t style = ws_child | ws_visible;
  const bool list_in_group = template_id == 111 && control.id == 1025;
  switch (control.kind) {
    case control_kind::group_box:
      return style | 0x7 | ws_group;
    case control_kind::auto_check_box:
      return style | 0x3 | ws_tabstop;
    case control_kind::auto_radio_button:
      return style | 0x9 | (control.first_of_radio_group ? ws_group : 0);
    case control_kind::static_text:
      return style | ws_group;
    case control_kind::edit_box:
      return style | 0x80 /* ES_AUTOHSCROLL */ | ws_border | ws_tabstop;
    case control_kind::spin_button:
      return style | 0x2 /* SETBUDDYINT */ | 0x4 /* ALIGNRIGHT */ | 0x10 /* AUTOBUDDY */ |
             0x20 /* ARROWKEYS */;
    case control_kind::drop_down_list:
      return style | 0x3 | ws_vscroll | ws_tabstop | (list_in_group ? 0 : ws_group);
    case control_kind::push_button:
      return style | ws_tabstop;
    case control_kind::default_push_button:
      return style | 0x1 | ws_tabstop;
    default:
      return 0;
  }
}

constexpr std::uint32_t expected_dialog_style =
    ws_popup | ws_caption | ws_sysmenu | ds_modalframe | ds_contexthelp | ds_setfont;

std::string units(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
    out += buffer;
  }
  return out;
}

TEST(DialogTemplates, CompiledInTablesHoldEveryControlOfTheLayouts) {
  const auto& table = tvk3::custom_settings_templates();
  ASSERT_EQ(table.templates.size(), tvk3_test::expected_templates().size());
  for (const expected_template& expected : tvk3_test::expected_templates()) {
    SCOPED_TRACE("template " + std::to_string(expected.id));
    const platform::dialog_template* actual = table.find(expected.id);
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ(std::u16string(actual->caption), tvk3_test::expected_caption);
    EXPECT_EQ(std::u16string(actual->font), tvk3_test::expected_font);
    EXPECT_EQ(actual->point_size, tvk3_test::expected_point_size);
    EXPECT_EQ(actual->cx, expected.cx);
    EXPECT_EQ(actual->cy, expected.cy);
    EXPECT_EQ(actual->style, expected_dialog_style);
    ASSERT_EQ(actual->controls.size(), expected.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
      const expected_control& want = expected.controls[i];
      const platform::dialog_control_template& got = actual->controls[i];
      SCOPED_TRACE("control " + std::to_string(want.id) + " at " + std::to_string(i));
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_EQ(std::u16string(got.text), want.text)
          << units(got.text) << "!= " << units(want.text);
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
      EXPECT_EQ(got.cx, want.cx);
      EXPECT_EQ(got.cy, want.cy);
      EXPECT_EQ(got.style, expected_style(expected.id, want)) << std::hex << got.style;
    }
  }
}

TEST(DialogTemplates, TheModuleStateFindsTheTemplatesOfTheModuleThatHoldsThem) {
  const platform::module_state& state = tvk3::dialog_module_state();
  EXPECT_EQ(state.templates, &tvk3::custom_settings_templates());
  EXPECT_EQ(state.resource_instance,
            platform::module_containing(&tvk3::custom_settings_templates()));
}

#if defined(_WIN32)
// The driver module beside the test program, loaded for its resources only.
HMODULE load_driver_module_resources() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return LoadLibraryExW((folder + L"TVK3_11_x64_10.dll").c_str(), nullptr,
                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

TEST(DialogTemplates, TheBuiltModuleHoldsTheLayoutsAsUtf16DialogResources) {
  HMODULE module = load_driver_module_resources();
  ASSERT_NE(module, nullptr) << GetLastError();
  for (const expected_template& expected : tvk3_test::expected_templates()) {
    SCOPED_TRACE("template " + std::to_string(expected.id));
    const auto bytes = platform::dialog_resource(module, expected.id);
    ASSERT_TRUE(bytes.has_value());
    const auto parsed = platform::parse_dialog_template(*bytes);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->extended);
    EXPECT_EQ(parsed->caption, tvk3_test::expected_caption)
        << units(parsed->caption) << "!= " << units(tvk3_test::expected_caption);
    EXPECT_EQ(parsed->font, tvk3_test::expected_font);
    EXPECT_EQ(parsed->point_size, tvk3_test::expected_point_size);
    EXPECT_EQ(parsed->charset, 0x80);  // SHIFTJIS_CHARSET
    EXPECT_EQ(parsed->cx, expected.cx);
    EXPECT_EQ(parsed->cy, expected.cy);
    EXPECT_EQ(parsed->style & ~static_cast<std::uint32_t>(ws_visible), expected_dialog_style);
    ASSERT_EQ(parsed->controls.size(), expected.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
      const expected_control& want = expected.controls[i];
      const platform::parsed_dialog_control& got = parsed->controls[i];
      SCOPED_TRACE("control " + std::to_string(want.id) + " at " + std::to_string(i));
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.kind, want.kind)
          << std::string(got.window_class.begin(), got.window_class.end());
      EXPECT_EQ(got.text, want.text) << units(got.text) << "!= " << units(want.text);
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
      EXPECT_EQ(got.cx, want.cx);
      EXPECT_EQ(got.cy, want.cy);
      EXPECT_EQ(got.style, expected_style(expected.id, want)) << std::hex << got.style;
    }
  }
  FreeLibrary(module);
}
#endif

}  // namespace
