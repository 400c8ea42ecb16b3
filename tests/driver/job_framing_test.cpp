// The PJL job header with its media and finishing sequence, and the job end.
#include <string>

#include <gtest/gtest.h>

#include "description/device_option_tables.h"
#include "description/user_code.h"
#include "driver/media_selection.h"
#include "platform/platform.h"
#include "tests/support/bytes.h"

namespace {

using tvk3::custom_property_copies;
using tvk3::media_selection;
using tvk3_test::bytes_of;
using tvk3_test::readable;

std::string narrow(const std::u16string& text) { return platform::to_cp1252(text); }

struct sequence_case {
  const char* name;
  custom_property_copies props;
  const char16_t* source;
  const char16_t* type;
  const char16_t* size;
  std::optional<tvk3::size_dimensions> dimensions;
  std::string expected;  // in the notation of bytes_of
};

custom_property_copies group(int device_id) {
  custom_property_copies p;
  p.Device_ID = device_id;
  return p;
}

template <class F>
custom_property_copies with(custom_property_copies p, F change) {
  change(p);
  return p;
}

std::string sequence(const sequence_case& c) {
  media_selection m;
  m.source_index = tvk3::tables::media_source_index(c.source);
  m.roll_standard = tvk3::roll_standard_flag(c.props.Device_ID, c.type);
  m.size_name = c.size;
  m.dimensions = c.dimensions;
  return narrow(tvk3::media_finishing_sequence(c.props, m));
}

TEST(MediaSequence, KnownAnswers) {
  const sequence_case cases[] = {
      {"group 0, roll P1, A1 portrait, roll standard", group(0), u"P1", u"Roll_Standard1", u"A1_縦",
       std::nullopt, "MS-1,43,3;MS-1,25,2;MS-1,46,2;MS-1,23,2;MS-1,42,2;<ESC><DC2>51@A1<ESC><SP>"},
      {"same without a standard roll", group(0), u"P1", u"Plain", u"A1_縦", std::nullopt,
       "MS-1,43,3;MS-1,25,2;MS-1,46,2;MS-1,23,3;MS-1,42,2;<ESC><DC2>51@A1<ESC><SP>"},
      {"User- sizes are UserDefined: extended table, no standard roll, margins", with(group(0), [](auto& p) {
         p.CanDoYohaku = 1;
         p.YohakuTop = 10;
         p.YohakuBottom = 20;
         p.CanDoYohaku2 = 0;
         p.YohakuLeft = 5;
       }),
       u"P0", u"Roll_Standard1", u"User-350x700", std::nullopt,
       "MS-1,43,5,1;MS-1,25,2;MS-1,46,1;MS-1,23,3;MS-1,42,2;MS-1,95,10;MS-1,96,20;"},
      {"placement 0 sends nothing", with(group(0), [](auto& p) { p.CanDoPlotPos = 1; p.PlotPos = 0; }),
       u"P0", u"x", u"UserDefined", std::nullopt, "MS-1,43,5,1;MS-1,25,2;MS-1,46,1;MS-1,23,3;MS-1,42,2;"},
      {"placement and four margins", with(group(4), [](auto& p) {
         p.CanDoPlotPos = 1; p.PlotPos = 3; p.CanDoYohaku = 1; p.CanDoYohaku2 = 1;
         p.YohakuTop = 1; p.YohakuBottom = 2; p.YohakuLeft = 3; p.YohakuRight = 4;
       }),
       u"P0", u"x", u"A0x2", std::nullopt,
       "MS-1,43,5,1;MS-1,25,2;MS-1,46,1;MS-1,23,3;MS-1,42,2;MS-1,95,1;MS-1,96,2;MS-1,97,3;MS-1,98,4;MS-1,99,3;"},
      {"group 6 sheet P4: sheet tray, A3 sheet and cut", group(6), u"P4", u"Sheet_Plain", u"A3_縦", std::nullopt,
       "MS-1,43,1;MS-1,24,7;MS-1,25,1;MS-1,23,3;MS-1,42,2;<ESC><DC2>?6T,0<ESC><SP><ESC><DC2>52@A3R<ESC><SP>"
       "<ESC><DC2>5@CT<ESC><SP>"},
      {"CanDoNeo sheet P5 A4 portrait: Tracing", with(group(2), [](auto& p) { p.CanDoNeo = 1; }), u"P5",
       u"Sheet_Plain", u"A4縦", std::nullopt,
       "MS-1,43,1;MS-1,24,7;MS-1,25,1;MS-1,23,3;MS-1,42,2;<ESC><DC2>52@A4.Tracing<ESC><SP><ESC><DC2>5@CT<ESC><SP>"},
      {"CanDoNeo with tray 0 deferred, roll A3 landscape", with(group(3), [](auto& p) {
         p.CanDoNeo = 1; p.CanDoOutTray = 1; p.OutTrayMode = 0;
       }),
       u"P2", u"Roll_Standard5", u"A3_横", std::nullopt,
       "MS-1,43,3;MS-1,25,2;MS-1,23,2;MS-1,42,2;<ESC><DC2>80<SP><ESC><DC2>51@A3.Recycled<ESC><SP>"},
      {"fixed custom size truncated", group(0), u"P8", u"x", u"A0_縦", tvk3::size_dimensions{841, 1189},
       "MS-1,43,1;MS-1,24,4;MS-1,25,1;MS-1,23,3;MS-1,42,2;<ESC><DC2>?5841,1189,R<ESC><SP>"},
      {"unknown size: no custom size", group(0), u"P8", u"x", u"A9", std::nullopt,
       "MS-1,43,1;MS-1,24,4;MS-1,25,1;MS-1,23,3;MS-1,42,2;"},
      {"free custom size on a sheet, W then L", group(0), u"P3", u"x", u"A1x2", tvk3::size_dimensions{594, 1682},
       "MS-1,43,1;MS-1,24,7;MS-1,25,1;MS-1,23,3;MS-1,42,2;<ESC><DC2>?6T,0<ESC><SP><ESC><DC2>?5594,1682,T<ESC><SP>"},
      {"CanDoNeo free size L then W and the third cut", with(group(10), [](auto& p) { p.CanDoNeo = 1; }),
       u"P4", u"x", u"UserDefined", tvk3::size_dimensions{300, 900},
       "MS-1,43,1;MS-1,24,7;MS-1,25,1;MS-1,23,3;MS-1,42,2;<ESC><DC2>?5900,300,T<ESC><SP><ESC><DC2>5@CT<ESC><SP>"},
      {"red and black", with(group(2), [](auto& p) {
         p.CanDoRed = 1; p.CanDoPenRed = 1; p.CanDoGraySW = 1; p.PenRed = 1; p.ImageRed = 0;
       }),
       u"P0", u"x", u"A0", std::nullopt, "MS-1,43,3;MS-1,25,2;MS-1,23,3;MS-1,42,2;MS-1,72,3,1;MS-1,72,2,1;"},
      {"pen red suppressed by Fill_Mode", with(group(2), [](auto& p) {
         p.CanDoRed = 1; p.CanDoPenRed = 1; p.CanDoGraySW = 1; p.Fill_Mode = 1; p.ImageRed = 1;
       }),
       u"P0", u"x", u"A0", std::nullopt, "MS-1,43,3;MS-1,25,2;MS-1,23,3;MS-1,42,2;MS-1,72,2,2;"},
      {"paper direction on a roll", with(group(8), [](auto& p) { p.CanDoDirectPriSW = 1; p.DirectPriSW = 1; }),
       u"P0", u"Roll_Standard7", u"B1_縦", std::nullopt,
       "MS-1,43,3;MS-1,25,2;MS-1,46,1;MS-1,23,2;MS-1,42,2;MS-1,103,1;<ESC><DC2>51@B1<ESC><SP>"},
      {"unknown source: no media source, no size", group(0), u"Tray9", u"Roll_Standard1", u"A1_縦",
       std::nullopt, "MS-1,23,2;MS-1,42,2;"},
      {"Device_ID outside the rows: any other group's sizes", group(20), u"P1", u"Roll_Standard1", u"A2横",
       std::nullopt, "MS-1,23,3;MS-1,42,2;<ESC><DC2>51@A2<ESC><SP>"},
  };
  for (const sequence_case& c : cases) {
    const std::string got = sequence(c);
    EXPECT_EQ(readable(got), readable(bytes_of(c.expected))) << c.name;
  }
}

TEST(MediaSelection, SourceIndexAndRollStandard) {
  EXPECT_EQ(tvk3::tables::media_source_index(u"P0"), 0);
  EXPECT_EQ(tvk3::tables::media_source_index(u"P21"), 21);
  EXPECT_EQ(tvk3::tables::media_source_index(u"P22"), -1);
  EXPECT_EQ(tvk3::tables::media_source_index(u"p1"), -1);
  EXPECT_EQ(tvk3::tables::media_source_index(u"P01"), -1);
  EXPECT_EQ(tvk3::roll_standard_flag(0, u"Roll_Standard3"), 0);
  EXPECT_EQ(tvk3::roll_standard_flag(1, u"Roll_Standard3"), 1);
  EXPECT_EQ(tvk3::roll_standard_flag(8, u"Roll_Standard7"), 1);
  EXPECT_EQ(tvk3::roll_standard_flag(15, u"Roll_Standard1"), 0);
}

struct header_case {
  const char* name;
  custom_property_copies props;
  std::string expected_before_media;
};

std::string header_before_media(const custom_property_copies& p) {
  media_selection m;  // no source: the media sequence is the roll standard and mirror only
  const std::string all = narrow(tvk3::job_header_text(p, m));
  const std::size_t media = all.find("MS-1,23,");
  return all.substr(0, media);
}

TEST(JobHeader, KnownAnswers) {
  const std::string start = "<ESC>%-12345X@PJL<CR><LF>@PJL JOB<CR><LF>";
  const std::string language = "@PJL ENTER LANGUAGE=GL2<CR><LF><ESC><DC2>!-1,1,2@GL2<ESC><SP>";
  const header_case cases[] = {
      {"the printed example, Device_ID 8", with(group(8), [](auto& p) {
         p.CanDoOutTray = 1; p.OutTrayMode = 3; p.CanDoFolderStamp = 1; p.FolderStamp = 0; p.Stamp = 1;
       }),
       start + "@PJL SET OUTBIN=LOWER<CR><LF>@PJL SET FOLD=ZIGZAG<CR><LF>@PJL SET FOLDWIDTH=140<CR><LF>"
               "@PJL SET STAMP=OFF<CR><LF>@PJL SET PRINTERSTAMP=ON<CR><LF>" + language},
      {"no tray without CanDoOutTray, folder stamp still by OutTrayMode", with(group(8), [](auto& p) {
         p.OutTrayMode = 3; p.CanDoFolderStamp = 1; p.FolderStamp = 1;
       }),
       start + "@PJL SET STAMP=ON<CR><LF>@PJL SET PRINTERSTAMP=OFF<CR><LF>" + language},
      {"CanDoNeo with tray 0: deferred", with(group(2), [](auto& p) { p.CanDoNeo = 1; p.CanDoOutTray = 1; }),
       start + "@PJL SET PRINTERSTAMP=OFF<CR><LF>" + language},
      {"copier stamp off for Device_ID 0", group(0), start + "@PJL SET COPIERSTAMP=OFF<CR><LF>" + language},
      {"printer stamp off for Device_ID 13", group(13), start + "@PJL SET PRINTERSTAMP=OFF<CR><LF>" + language},
      {"empty user code", with(group(0), [](auto& p) { p.CanDoUserCode = 1; }),
       start + "@PJL SET USERCODE=\"\"<CR><LF>@PJL SET COPIERSTAMP=OFF<CR><LF>" + language},
      {"user code", with(group(0), [](auto& p) { p.CanDoUserCode = 1; std::u16string(u"1234").copy(p.UserCode, 4); }),
       start + "@PJL SET USERCODE=\"1234\"<CR><LF>@PJL SET COPIERSTAMP=OFF<CR><LF>" + language},
      {"user code with a quote is sent empty", with(group(0), [](auto& p) {
         p.CanDoUserCode = 1; std::u16string(u"12\"\r\n@PJL").copy(p.UserCode, 9);
       }),
       start + "@PJL SET USERCODE=\"\"<CR><LF>@PJL SET COPIERSTAMP=OFF<CR><LF>" + language},
      {"tray entry outside the row sends nothing", with(group(4), [](auto& p) { p.CanDoOutTray = 1; p.OutTrayMode = 7; }),
       start + "@PJL SET COPIERSTAMP=OFF<CR><LF>" + language},
  };
  for (const header_case& c : cases)
    EXPECT_EQ(readable(header_before_media(c.props)), readable(bytes_of(c.expected_before_media))) << c.name;
}

TEST(JobHeader, EndsWithTheHpgl2Start) {
  const std::string all = narrow(tvk3::job_header_text(group(0), media_selection{}));
  EXPECT_EQ(readable(all.substr(all.size() - 11)), readable(bytes_of("<ESC>%0B;BP;IN;")));
}

TEST(JobHeader, UserCodeSafety) {
  EXPECT_TRUE(tvk3::user_code_is_safe(u"12345678"));
  EXPECT_TRUE(tvk3::user_code_is_safe(u""));
  EXPECT_FALSE(tvk3::user_code_is_safe(u"12\"34"));
  EXPECT_FALSE(tvk3::user_code_is_safe(u"12\r\n"));
  EXPECT_FALSE(tvk3::user_code_is_safe(u"\x7F"));
  EXPECT_FALSE(tvk3::user_code_is_safe(u"\t"));
}

struct end_case {
  const char* name;
  custom_property_copies props;
  std::string expected;
};

TEST(JobEnd, KnownAnswers) {
  const std::string pjl_end = "<ESC>%-12345X@PJL<CR><LF>@PJL EOJ<CR><LF>@PJL RESET<CR><LF><ESC>%-12345X";
  const end_case cases[] = {
      {"no emulation switch", group(0), pjl_end},
      {"QOLVE with CanDoEndEmu", with(group(0), [](auto& p) { p.CanDoEndEmu = 1; p.EndEmuMode = 2; }),
       "MS-1,6,2;" + pjl_end + "<ESC><DC2>!-1,1,2@QV1<ESC><SP>"},
      {"QOLVE close whatever CanDoEndEmu says", with(group(8), [](auto& p) { p.EndEmuMode = 2; }),
       "MS-1,6,2;" + pjl_end},
      {"the emulation before the job: nothing after", with(group(8), [](auto& p) { p.CanDoEndEmu = 1; p.EndEmuMode = 1; }),
       pjl_end},
      {"program 1 on group 13", with(group(13), [](auto& p) { p.CanDoEndEmu = 1; p.EndEmuMode = 6; }),
       pjl_end + "<ESC><DC2>!0,1,2@P1<ESC><SP>"},
      {"entry outside the row", with(group(13), [](auto& p) { p.CanDoEndEmu = 1; p.EndEmuMode = 22; }), pjl_end},
      {"Device_ID outside the rows", with(group(-3), [](auto& p) { p.CanDoEndEmu = 1; }), pjl_end},
  };
  for (const end_case& c : cases)
    EXPECT_EQ(readable(narrow(tvk3::job_end_text(c.props))), readable(bytes_of(c.expected))) << c.name;
}

}  // namespace
