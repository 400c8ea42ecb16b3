// tvk3-plot --configure on the headless dialogs: the driver module is loaded
// as the tool loads it, its CustomConfigure opens the dialog, and the test
// plays the user. OK writes the changed custom items into the file; Cancel
// leaves it byte for byte; a missing file is made from the model's defaults.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "configure_session.h"
#include "driver_module.h"
#include "platform/headless_dialog.h"

namespace {

using platform::headless::dialog_driver;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class configure_run : public ::testing::Test {
 protected:
  configure_run() {
    folder = std::filesystem::temp_directory_path() /
             ("tvk3-configure-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    file = folder / "plot.json";
  }
  ~configure_run() override { std::filesystem::remove_all(folder); }

  int run(platform::headless::dialog_script script) {
    session.on_next_dialog(std::move(script));
    tvk3_plot::configure_request request;
    request.module_path = tvk3_plot::driver_module::default_path();
    request.config_path = file.string();  // an ASCII path: the same in UTF-8
    request.parent = platform::headless::session::host_window();
    return tvk3_plot::run_configure(request);
  }

  std::filesystem::path folder;
  std::filesystem::path file;
  platform::headless::session session;
};

// The user's file keeps its other keys and their order; only what changed is written.
TEST_F(configure_run, OkWritesTheChangedItems) {
  const std::string before =
      "{\n  \"_note\": \"mine\",\n  \"custom\": { \"Device_ID\": 3, \"Mirror\": 0 },\n"
      "  \"media\": { \"size\": \"A1_縦\" }\n}\n";
  write_file(file, before);
  unsigned opened = 0;
  EXPECT_EQ(run([&](dialog_driver& d) {
              opened = d.template_id();
              d.click(1051);  // mirror
              d.click(1053);  // stamp
              d.press_ok();
            }),
            0);
  EXPECT_EQ(opened, 105u);  // the file's Device_ID chose the layout
  const nlohmann::ordered_json after = nlohmann::ordered_json::parse(read_file(file));
  EXPECT_EQ(after["_note"], "mine");
  EXPECT_EQ(after["custom"]["Device_ID"], 3);
  EXPECT_EQ(after["custom"]["Mirror"], 1);
  EXPECT_EQ(after["custom"]["Stamp"], 1);
  EXPECT_EQ(after["custom"].size(), 3u);
  EXPECT_EQ(after["media"]["size"], "A1_縦");
  EXPECT_EQ(after.begin().key(), "_note");
  EXPECT_FALSE(std::filesystem::exists(folder / "plot.json.partial"));
}

TEST_F(configure_run, CancelAndTheCloseBoxLeaveTheFileByteForByte) {
  const std::string before = "{\"custom\":{\"Mirror\":0},   \"io\": {\"connection\": 0}}";
  write_file(file, before);
  EXPECT_EQ(run([](dialog_driver& d) {
              d.click(1051);
              d.click(2);
            }),
            0);
  EXPECT_EQ(read_file(file), before);
  EXPECT_EQ(run([](dialog_driver& d) {
              d.click(1051);
              d.press_close_box();
            }),
            0);
  EXPECT_EQ(read_file(file), before);
}

TEST_F(configure_run, OkWithoutChangesLeavesTheFileAsItWas) {
  const std::string before = "{\"custom\":{\"Mirror\":1}}";
  write_file(file, before);
  EXPECT_EQ(run([](dialog_driver& d) { d.press_ok(); }), 0);
  EXPECT_EQ(read_file(file), before);
}

TEST_F(configure_run, AMissingFileIsMadeFromTheModelsDefaults) {
  EXPECT_EQ(run([](dialog_driver& d) {
              EXPECT_EQ(d.template_id(), 111u);  // the model file's group 8
              d.type(1035, u"0042");
              d.click(1051);
              d.press_ok();
            }),
            0);
  const nlohmann::json after = nlohmann::json::parse(read_file(file));
  EXPECT_EQ(after["custom"]["Device_ID"], 8);
  EXPECT_EQ(after["custom"]["UserCode"], "0042");
  EXPECT_EQ(after["custom"]["Mirror"], 1);
  EXPECT_EQ(after["custom"]["GraySW"], 0);
}

TEST_F(configure_run, AMissingFileIsStillMadeWhenTheUserCancels) {
  EXPECT_EQ(run([](dialog_driver& d) { d.press_cancel(); }), 0);
  const nlohmann::json after = nlohmann::json::parse(read_file(file));
  EXPECT_EQ(after["custom"]["Device_ID"], 8);
  EXPECT_EQ(after["custom"]["Mirror"], 0);
}

TEST_F(configure_run, AnUnreadableFileIsRefusedAndKept) {
  const std::string before = "{ \"custom\": [1, 2";
  write_file(file, before);
  EXPECT_EQ(run([](dialog_driver& d) { d.press_ok(); }), 2);
  EXPECT_EQ(read_file(file), before);
  EXPECT_EQ(session.dialogs_opened(), 0);
}

}  // namespace
