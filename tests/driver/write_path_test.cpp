// The single write path: code page 1252 text, short writes that abort the
// picture, cancellation through the progress monitor.
#include <string>

#include <gtest/gtest.h>

#include "host/class_factory.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::driver_test;

// Exposes the text path of the driver to the tests.
class text_driver : public HPGL2_Driver {
 public:
  using HPGL2_Driver::write_text;
};

// The expected bytes are a std::string, so values above 0x7F are written as hex escapes and
// compared byte for byte.
struct text_case {
  const char* name;
  std::u16string text;
  std::string bytes;
};

TEST(DriverWriteText, OneCodePage1252BytePerUnit) {
  // The output has as many bytes as the input has UTF-16 units. The euro sign moves from U+20AC to
  // byte 0x80, a unit without a code page 1252 byte becomes one question mark, and a surrogate
  // pair is two units and so gives two. Control characters pass through unchanged.
  const text_case cases[] = {
      {"ascii", u"SP1PUPA0,0", "SP1PUPA0,0"},
      {"latin-1", u"\u00e9\u00ff", "\xE9\xFF"},
      {"euro sign", u"\u20ac", "\x80"},
      {"unassigned control", u"\u0081", "?"},
      {"japanese", u"\u7E26", "?"},
      {"surrogate pair", u"\U0001F600", "??"},
      {"control characters", u"\x1B\x12 \r\n", "\x1B\x12 \r\n"},
  };
  tvk3_test::host_setup host;
  for (const text_case& c : cases) {
    HT_Smart_Pointer<text_driver> driver(new text_driver());
    // The driver obtains its output channel in this call, so it must come before any text is
    // written.
    driver->set_error_handler(host.handler());
    // Opening the channel directly, without beginning a picture, keeps the driver's job header out
    // of the bytes that are compared.
    host.channel()->open(HT_Document_Info{});
    driver->write_text(c.text);
    EXPECT_EQ(host.channel()->bytes(), c.bytes) << c.name;
  }
}

TEST_F(driver_test, ShortWriteDropsEveryLaterByteUntilTheNextPicture) {
  adopt();
  HT_Document_Info document;
  driver->begin_picture_all(document);
  const std::string begun = written();
  ASSERT_EQ(begun.substr(begun.size() - 10), "SP1PUPA0,0");

  // The limit counts from the start of the document, so three more bytes fit after what has
  // already been written. Of the seven bytes in PD100,0 just PD1 gets through.
  host.channel()->fail_after(begun.size() + 3);
  const unsigned char first[] = "PD100,0";
  const unsigned char later[] = "PU";
  EXPECT_EQ(driver->write_output(first, 7), 1) << "the failing write reports 1";
  EXPECT_TRUE(driver->aborted());
  EXPECT_TRUE(host.monitor().failure_reported());
  EXPECT_EQ(host.monitor().statuses().back(), 2);
  EXPECT_EQ(driver->write_output(later, 2), 0) << "later writes are dropped silently";
  EXPECT_EQ(written(), begun + "PD1");
  // Taken before the picture is ended, because ending it would normally write a trailer. An equal
  // count shows that the channel is not even called, not merely that it refuses the bytes.
  const int calls = host.channel()->write_calls();
  driver->end_picture_all();
  EXPECT_EQ(host.channel()->write_calls(), calls) << "nothing reaches the channel after the failure";

  // The channel must accept data again before the next picture begins, since beginning one writes
  // at once.
  host.channel()->no_failure();
  driver->begin_picture_all(document);
  EXPECT_FALSE(driver->aborted());
  driver->end_picture_all();
  const std::string next = host.channel()->documents().back();
  EXPECT_EQ(next.substr(0, begun.size()), begun) << "the next picture starts as the first did";
  EXPECT_EQ(next.substr(next.size() - 9), "\x1B%-12345X") << "and is complete";
}

TEST_F(driver_test, ShortWriteWithoutMonitorStillAborts) {
  // Has to precede adopt() so that the driver never sees a progress monitor. The failure then has
  // nobody to be reported to and must still set the aborted state.
  host.definition().set_shoebox(nullptr);
  adopt();
  // With no bytes allowed, the very first write of the picture fails.
  host.channel()->fail_after(0);
  HT_Document_Info document;
  driver->begin_picture_all(document);
  EXPECT_TRUE(driver->aborted());
  EXPECT_EQ(written(), "");
}

TEST_F(driver_test, CancellationFollowsTheMonitor) {
  adopt();
  EXPECT_FALSE(driver->cancel_requested());
  // The query made above does not count towards the two: the next one still returns false and the
  // one after it returns true.
  host.monitor().cancel_at_query(2);
  EXPECT_FALSE(driver->cancel_requested());
  EXPECT_TRUE(driver->cancel_requested());
  EXPECT_EQ(host.monitor().statuses().front(), 0);
}

TEST_F(driver_test, NoMonitorMeansNoCancellation) {
  host.definition().set_shoebox(nullptr);
  adopt();
  EXPECT_FALSE(driver->cancel_requested());
}

TEST_F(driver_test, AbortEndsThePictureThenDropsWrites) {
  adopt();
  HT_Document_Info document;
  driver->begin_picture_all(document);
  driver->abort_picture();
  EXPECT_TRUE(driver->aborted());
  // The abort itself closes the channel, so the later end_picture_all finds the picture already
  // finished and adds nothing.
  EXPECT_EQ(host.channel()->closes(), 1);
  const std::string ended = written();
  EXPECT_EQ(ended.substr(ended.size() - 9), "\x1B%-12345X") << "the trailer is written";
  const unsigned char more[] = "PD";
  EXPECT_EQ(driver->write_output(more, 2), 0);
  driver->end_picture_all();
  EXPECT_EQ(written(), ended) << "nothing after the trailer";
}

TEST(DriverErrorHandler, NoOutputChannelRaisesError100) {
  tvk3_test::host_setup host;
  // Replaces the channel maker with one that yields null, which the driver must turn into an error
  // rather than keep.
  HD_Set_Plotter_IO_Maker([](const HT_Smart_Pointer<HT_Error_Handler>&) -> HT_Plotter_IO* {
    return nullptr;
  });
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  try {
    driver->set_error_handler(host.handler());
    FAIL() << "no error raised";
  } catch (const HT_Error& e) {
    EXPECT_EQ(e.code(), 100);
    EXPECT_EQ(std::u16string(e.where()), u".\\hpgl2");
    EXPECT_EQ(std::u16string(e.what_text()), u"m_plotter_io");
  }
}

TEST(DriverErrorHandler, FailedFactoryAllocationRaisesPCF) {
  tvk3_test::host_setup host;
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  // Set after the driver has been created, so the allocation that fails is the one made inside
  // set_error_handler.
  HD_Fail_Allocation_After(0);
  try {
    driver->set_error_handler(host.handler());
    // Failure injection is switched off on both paths, here and in the handler, before anything
    // else can allocate. Left on, it would upset later allocations that have nothing to do with
    // this test.
    HD_Fail_Allocation_After(-1);
    FAIL() << "no error raised";
  } catch (const HT_Error& e) {
    HD_Fail_Allocation_After(-1);
    EXPECT_EQ(e.code(), 100);
    EXPECT_EQ(std::u16string(e.what_text()), u"pCF");
  }
}

}  // namespace
