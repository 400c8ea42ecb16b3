// The custom properties dialogs as the host opens them, under Wine and Xvfb:
// tvk3-plot's configure session loads the built driver module, its
// definition's CustomConfigure shows the dialog of the model group, a
// screenshot goes to dialog-shots/custom-configure-<template>.png, window
// messages change a few settings and press OK, and the configuration file
// must hold the new values afterwards. The host's window is a top-level
// window away from the screen's centre: the dialog is centred on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "configure_session.h"
#include "dialog_watch.h"

namespace {

std::string beside_program(const std::string& name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return (std::filesystem::path(std::wstring(path, length)).parent_path() / name).string();
}

nlohmann::json read_json(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

struct shot_case {
  int model_group;
  unsigned template_id;
  bool has_user_code;
};

class CustomConfigureShots : public testing::TestWithParam<shot_case> {};

TEST_P(CustomConfigureShots, OpensTheDialogOfTheModelGroupAndWritesWhatOkConfirms) {
  const shot_case& c = GetParam();
  char sample[32];
  std::snprintf(sample, sizeof sample, "group-%02d.json", c.model_group);
  const std::filesystem::path source = std::filesystem::path(TVK3_MODELS_DIR) / sample;
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("tvk3-shot-" + std::string(sample));
  std::filesystem::copy_file(source, config, std::filesystem::copy_options::overwrite_existing);
  const nlohmann::json before = read_json(config)["custom"];

  // The host's window, off the screen's centre.
  HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 50, 760,
                              640, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(host, nullptr);
  RECT host_area{};
  GetWindowRect(host, &host_area);

  tvk3_plot::configure_request request;
  request.module_path = beside_program("TVK3_11_x64_10.dll");
  request.config_path = config.string();
  request.parent = host;
  int status = -1;
  const std::wstring png =
      TVK3_DIALOG_SHOTS_DIR L"/custom-configure-" + std::to_wstring(c.template_id) + L".png";
  const auto watched = tvk3_test::watch_dialog(
      png, [&] { status = tvk3_plot::run_configure(request); },
      [&](HWND window) {
        tvk3_test::click_control(window, 1051);  // mirror
        tvk3_test::click_control(window, 1053);  // main unit stamp
        if (c.has_user_code) tvk3_test::set_control_text(window, 1035, L"20261218");
        tvk3_test::click_control(window, IDOK);
      });
  DestroyWindow(host);
  ASSERT_TRUE(watched.found) << "no dialog; the configure run ended with " << status;
  const POINT centre = tvk3_test::doubled_centre(watched.window);
  const POINT owner = tvk3_test::doubled_centre(host_area);
  EXPECT_LE(std::abs(centre.x - owner.x), 2) << "left " << watched.window.left;
  EXPECT_LE(std::abs(centre.y - owner.y), 2) << "top " << watched.window.top;
  EXPECT_TRUE(watched.shot);
  EXPECT_GT(watched.colours, 4);
  EXPECT_EQ(status, 0);

  const nlohmann::json after = read_json(config)["custom"];
  EXPECT_EQ(after["Device_ID"], c.model_group);
  EXPECT_EQ(after["Mirror"], before["Mirror"] == 0 ? 1 : 0);
  EXPECT_EQ(after["Stamp"], before["Stamp"] == 0 ? 1 : 0);
  if (c.has_user_code) {
    EXPECT_EQ(after["UserCode"], "20261218");
  }
  std::filesystem::remove(config);
}

INSTANTIATE_TEST_SUITE_P(ModelGroups, CustomConfigureShots,
                         testing::Values(shot_case{0, 101, false}, shot_case{3, 105, false},
                                         shot_case{8, 111, true}, shot_case{10, 112, true}),
                         [](const testing::TestParamInfo<shot_case>& param) {
                           return "template_" + std::to_string(param.param.template_id);
                         });

}  // namespace
