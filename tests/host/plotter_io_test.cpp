// Output channels: the recorder's failure after N bytes, the file writer's
// truncate-then-append rule and its failures, and the maker behind
// HD_Create_Plotter_IO.
#include "host/plotter_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/class_factory.h"
#include "host/renderer.h"
#include "test_text.h"

namespace {

namespace fs = std::filesystem;

// Returns how many bytes the channel took. A result below text.size() is how the tests see a
// failed or partial write.
std::size_t write_text(HT_Plotter_IO& io, const std::string& text) {
  return io.write(text.data(), text.size());
}

class Recorder_Test : public Host_Leak_Check {};

TEST_F(Recorder_Test, FailAfterSplitsTheWriteThatCrossesTheLimit) {
  struct Case {
    const char* name;
    std::size_t limit;
    std::size_t second_result;  // of the write of "ABCDEF" after "0123"
    std::string kept;
  };
  // The limit is a total over all writes. With 7, the first write uses 4, so the second stores 3
  // of its 6 bytes and returns 3. With 10 it fits exactly, and only the third write is refused.
  for (const Case& c :
       {Case{"inside the second write", 7, 3, "0123ABC"},
        Case{"exactly at the end", 10, 6, "0123ABCDEF"},
        Case{"at the first write's end", 4, 0, "0123"}, Case{"nothing at all", 0, 0, ""}}) {
    HT_Recording_Plotter_IO io;
    io.fail_after(c.limit);
    io.open(HT_Document_Info{});
    const std::size_t first = write_text(io, "0123");
    EXPECT_EQ(first, c.limit < 4 ? c.limit : 4) << c.name;
    EXPECT_EQ(write_text(io, "ABCDEF"), c.second_result) << c.name;
    EXPECT_EQ(write_text(io, "later"), 0u) << c.name << ": later writes store nothing";
    EXPECT_EQ(io.bytes(), c.kept) << c.name;
    // Refused writes are still counted as calls, so the number is 3 even when the limit is 0.
    EXPECT_EQ(io.write_calls(), 3) << c.name;
  }
}

TEST_F(Recorder_Test, EachOpenStartsADocument) {
  HT_Recording_Plotter_IO io;
  io.fail_after(5);
  io.open(HT_Document_Info{});
  // Six bytes against a limit of 5: the "!" is dropped and the document keeps "first".
  write_text(io, "first!");
  io.close();
  io.open(HT_Document_Info{});
  EXPECT_EQ(write_text(io, "second"), 0u) << "the limit counts everything since the start";
  // Lifting the limit takes effect within the open document, so the same text can be written again
  // without another open.
  io.no_failure();
  EXPECT_EQ(write_text(io, "second"), 6u);
  io.close();
  ASSERT_EQ(io.documents().size(), 2u);
  EXPECT_EQ(io.documents()[0], "first");
  // The refused attempt left nothing behind, so the text appears once. bytes() then joins the
  // documents in order with no separator.
  EXPECT_EQ(io.documents()[1], "second");
  EXPECT_EQ(io.bytes(), "firstsecond");
  EXPECT_EQ(io.opens(), 2);
  EXPECT_EQ(io.closes(), 2);
}

TEST_F(Recorder_Test, FailedOpenLeavesItClosed) {
  HT_Recording_Plotter_IO io;
  io.fail_open(true);
  io.open(HT_Document_Info{});
  EXPECT_FALSE(io.is_open());
  EXPECT_EQ(write_text(io, "x"), 0u);
  // A failed open does not start a document, not even an empty one, and a write to the closed
  // channel returns 0.
  EXPECT_TRUE(io.documents().empty());
  // The failure lasts only while the flag is set. The same recorder can be opened once it is
  // cleared.
  io.fail_open(false);
  io.open(HT_Document_Info{});
  EXPECT_TRUE(io.is_open());
}

class File_Writer_Test : public Host_Leak_Check {
 protected:
  void SetUp() override {
    Host_Leak_Check::SetUp();
    // The folder is named after the running test, so tests of this fixture do not share files. It
    // is removed before it is created, which clears leftovers from a run that stopped early.
    m_dir = fs::temp_directory_path() /
            ("tvk3_host_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    // The base class is torn down last, mirroring SetUp, so the folder's whole life lies inside
    // the base's own set-up and tear-down.
    Host_Leak_Check::TearDown();
  }
  // The document of a file in the test folder; the name is UTF-8.
  HT_Document_Info document(const std::u8string& name) const {
    // u8string() gives UTF-8 on every platform. The bytes are then copied one by one into the
    // plain string the document carries, with no conversion to the local code page.
    const std::u8string full = (m_dir / name).u8string();
    return HT_Document_Info{HT_String(u"picture"), std::string(full.begin(), full.end())};
  }
  std::string contents(const std::u8string& name) const {
    // Binary mode keeps line ends as written. A file that cannot be opened reads as an empty
    // string, so a missing file shows up as a mismatch.
    std::ifstream in(m_dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path m_dir;
};

TEST_F(File_Writer_Test, FirstOpenTruncatesLaterOpensAppend) {
  {
    // The inner block closes this stream, so the old bytes are on disk before the writer opens the
    // file. They are longer than the 10 bytes written next, so a missing truncation would leave a
    // visible tail.
    std::ofstream old(m_dir / u8"job.plt", std::ios::binary);
    old << "stale bytes of an earlier run";
  }
  HT_File_Plotter_IO io;
  io.open(document(u8"job.plt"));
  ASSERT_TRUE(io.is_open()) << io.error();
  EXPECT_EQ(write_text(io, "picture 1;"), 10u);
  io.close();
  EXPECT_FALSE(io.is_open());
  // The file is read only after close(), by which time everything the writer held back must have
  // reached it.
  EXPECT_EQ(contents(u8"job.plt"), "picture 1;");

  // The same writer opening the same path continues the file. Its byte count also runs on across
  // documents: 10 + 10 = 20.
  io.open(document(u8"job.plt"));
  EXPECT_EQ(write_text(io, "picture 2;"), 10u);
  io.close();
  EXPECT_EQ(contents(u8"job.plt"), "picture 1;picture 2;");
  EXPECT_EQ(io.bytes_written(), 20u);
  EXPECT_TRUE(io.error().empty()) << io.error();

  HT_File_Plotter_IO other;
  other.open(document(u8"job.plt"));
  write_text(other, "new job");
  other.close();
  EXPECT_EQ(contents(u8"job.plt"), "new job") << "another writer starts the file again";
}

TEST_F(File_Writer_Test, WritesLargeAndSmallPiecesInOrder) {
  std::string expected;
  HT_File_Plotter_IO io;
  io.open(document(u8"big.plt"));
  ASSERT_TRUE(io.is_open()) << io.error();
  for (int i = 0; i < 3; ++i) {
    const std::string small(1000, static_cast<char>('a' + i));
    // This piece is larger than the buffer, while the 1000 bytes before it may still be waiting
    // there. They must go out first. Each piece has its own letter, so a swap or loss shows in the
    // comparison.
    const std::string large(HT_File_Plotter_IO::buffer_size + 17, static_cast<char>('A' + i));
    EXPECT_EQ(write_text(io, small), small.size());
    EXPECT_EQ(write_text(io, large), large.size());
    expected += small + large;
  }
  io.close();
  EXPECT_EQ(contents(u8"big.plt"), expected);
}

TEST_F(File_Writer_Test, OpensNonAsciiPaths) {
  HT_File_Plotter_IO io;
  io.open(document(u8"図面 ジョブ.plt"));
  ASSERT_TRUE(io.is_open()) << io.error();
  write_text(io, "IN;");
  io.close();
  EXPECT_EQ(contents(u8"図面 ジョブ.plt"), "IN;");
}

TEST_F(File_Writer_Test, UnwritablePathLeavesItClosedWithAnError) {
  HT_File_Plotter_IO io;
  // The parent folder does not exist and the writer does not create it, so the open fails.
  io.open(document(u8"no_such_folder/job.plt"));
  EXPECT_FALSE(io.is_open());
  EXPECT_FALSE(io.error().empty());
  EXPECT_EQ(write_text(io, "lost"), 0u);
  // Closing a writer that never opened must be accepted.
  io.close();
}

#if !defined(_WIN32)
// A job of two documents whose first one failed stays failed: the second
// document's open does not forget it.
TEST_F(File_Writer_Test, FailureOfAnEarlierDocumentIsKept) {
  HT_File_Plotter_IO io;
  HT_Document_Info full;
  // On Linux this device opens normally but refuses every write with "no space left", so the
  // failure arises after a successful open.
  full.output_path = "/dev/full";
  io.open(full);
  ASSERT_TRUE(io.is_open()) << io.error();
  write_text(io, "picture 1;");
  io.close();
  // The error is checked after close(), because a short text may sit in the buffer and fail only
  // when it is flushed.
  ASSERT_NE(io.error().find("No space left on device"), std::string::npos) << io.error();
  io.open(full);
  EXPECT_NE(io.error().find("No space left on device"), std::string::npos) << io.error();
  io.close();
  // A different path begins a new job, and that clears the error. Reopening the same path above
  // continued the old job and kept it.
  io.open(document(u8"fresh.plt"));
  write_text(io, "IN;");
  io.close();
  EXPECT_TRUE(io.error().empty()) << "a new job starts without the old failure: " << io.error();
}
#endif

TEST_F(Recorder_Test, MakerChoosesTheChannel) {
  HT_Std_Plotter_Class_Factory factory;
  HT_Smart_Pointer<HT_Plotter_IO> by_default(factory.HD_Create_Plotter_IO({}));
  EXPECT_NE(dynamic_cast<HT_File_Plotter_IO*>(by_default.get()), nullptr);

  // The lambda returns a new object that no handle holds yet. The smart pointer receiving the
  // creator's result takes the first reference.
  HD_Set_Plotter_IO_Maker([](const HT_Smart_Pointer<HT_Error_Handler>&) -> HT_Plotter_IO* {
    return new HT_Recording_Plotter_IO;
  });
  HT_Smart_Pointer<HT_Plotter_IO> recorder(factory.HD_Create_Plotter_IO({}));
  EXPECT_NE(dynamic_cast<HT_Recording_Plotter_IO*>(recorder.get()), nullptr);

  // The maker stays set beyond this test's scope, so it has to be put back. Null restores the file
  // writer, without which later callers would still get recorders.
  HD_Set_Plotter_IO_Maker(nullptr);
  // Calling the maker function directly must give the same choice as going through the factory.
  HT_Smart_Pointer<HT_Plotter_IO> again(HD_Make_Plotter_IO({}));
  EXPECT_NE(dynamic_cast<HT_File_Plotter_IO*>(again.get()), nullptr);
}

}  // namespace
