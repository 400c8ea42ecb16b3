// Path splitting with _wsplitpath's rules: drive, directory with its trailing
// separator, base name, extension from the last dot of the file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/platform.h"
#include "test_modules.h"

namespace {

// Checks platform::split_path against a table of paths, and platform::open_file_for_reading
// against a file made and removed on the spot. Each row pairs a path with its four expected parts,
// which joined in order give the path back, so no character is lost or doubled.
struct split_case {
  const char* name;
  std::u16string path;
  platform::split_path_parts parts;
};

TEST(split_path_test, parts_of_paths) {
  const std::vector<split_case> cases = {
      {"drive, folder, extension", u"D:\\drivers\\TVK3_11_x64_10.dll",
       {u"D:", u"\\drivers\\", u"TVK3_11_x64_10", u".dll"}},
      {"lower-case drive, forward slashes", u"c:/a/b/m.x", {u"c:", u"/a/b/", u"m", u".x"}},
      {"no drive", u"/opt/tvk3/TVK3_11_x64_10.so", {u"", u"/opt/tvk3/", u"TVK3_11_x64_10", u".so"}},
      {"dot in a folder name only", u"C:\\drv.d\\m", {u"C:", u"\\drv.d\\", u"m", u""}},
      {"dots in folder and file", u"C:\\drv.d\\m.1.DRC", {u"C:", u"\\drv.d\\", u"m.1", u".DRC"}},
      {"no extension", u"\\drivers\\m", {u"", u"\\drivers\\", u"m", u""}},
      {"no dot, no folder", u"TVK3", {u"", u"", u"TVK3", u""}},
      {"drive and file only", u"D:m.DRC", {u"D:", u"", u"m", u".DRC"}},
      {"folder only", u"C:\\drivers\\", {u"C:", u"\\drivers\\", u"", u""}},
      {"not a drive: digit before ':'", u"1:\\m.x", {u"", u"1:\\", u"m", u".x"}},
      {"dot file", u"/home/.profile", {u"", u"/home/", u"", u".profile"}},
      {"empty", u"", {u"", u"", u"", u""}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::split_path_parts parts = platform::split_path(c.path);
    EXPECT_EQ(parts.drive, c.parts.drive);
    EXPECT_EQ(parts.directory, c.parts.directory);
    EXPECT_EQ(parts.name, c.parts.name);
    EXPECT_EQ(parts.extension, c.parts.extension);
  }
}

TEST(open_file_test, opens_existing_files_only) {
  const std::u16string path = platform_test::beside_test("") + u"用紙_open_test.DRC";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(std::filesystem::path(path)) << "{}";
  std::FILE* file = platform::open_file_for_reading(path);
  ASSERT_NE(file, nullptr) << "a file with a Japanese name";
  EXPECT_EQ(std::fgetc(file), '{');
  std::fclose(file);
  // The same path now serves as the missing file, for which the open must give null.
  std::filesystem::remove(std::filesystem::path(path));
  EXPECT_EQ(platform::open_file_for_reading(path), nullptr);
}

}  // namespace
