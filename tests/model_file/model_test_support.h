// Helpers of the model-file tests: small model files written into a folder
// of their own for each test, wide text shown as UTF-8 in failure messages,
// the host's thrown HT_Exception* caught, and a guard that every host block
// and counted handle a test took was given back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/exception.h"
#include "host/object.h"
#include "host/smart_pointer.h"
#include "platform/platform.h"
#include "tests/host/test_text.h"

// Writes bytes as the file `name` in a temporary folder of the running test
// (tests may run in parallel processes) and returns its full path.
inline std::u16string write_model(const std::string& bytes,
                                  const std::u16string& name = u"model.DRC") {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder =
      std::string("tvk3_model_file_") + test->test_suite_name() + "_" + test->name();
  for (char& c : folder) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / std::filesystem::path(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << utf8(file.u16string());
  return file.u16string();
}

// Runs f; the HT_Exception* it throws (owned by the caller), or null when it throws none.
template <class F>
std::unique_ptr<HT_Exception> thrown_by(F&& f) {
  try {
    f();
  } catch (HT_Exception* e) {
    return std::unique_ptr<HT_Exception>(e);
  }
  return nullptr;
}
