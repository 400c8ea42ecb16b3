// Listing tests: small hand-made jobs in every language of the job, each
// compared with its whole expected listing.
#include <gtest/gtest.h>

#include "job_text.h"
#include "page_geometry.h"

namespace tvk3::inspect::testing {
namespace {

// Turns jobs written in readable notation into bytes, reads them command by command and checks
// what comes out. The table-driven test compares the whole listing text of each job, so a changed
// offset, space or explanation makes it fail. The two tests after it look beneath the text: one
// follows the pen position the reader keeps from one command to the next, the other feeds commands
// straight to the page geometry without a reader. In both, order matters, because later results
// build on the commands before them.
struct listing_case {
  // Becomes the last part of the test's name, so it has to be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Zero bytes have to be written as <00>: a real one would end this C string early and cut the
  // job short.
  const char* job;
  // The number at the start of a line is an offset in job bytes, not in characters of the
  // notation. ESC%-12345X is 9 bytes, so the first @PJL stands at 9, and with its CR and LF the
  // next one stands at 15.
  const char* expected;
  // False sums up a block of raster rows in one line, true lists every transfer. In the row-by-row
  // case, FC 10 repeats 10 five times and 00 announces one more literal byte, but the 3 bytes of
  // the transfer are used up. That gives 5 decoded bytes of the 6 that two 24-bit pixels need, and
  // the 01 that follows is listed as stray data.
  bool every_row = false;
};

// A '<' that does not open a known name or a two-digit hex byte stays a plain '<'. The encoded
// polylines rely on this for their pen-up flag: in "<=<47>" the text up to the next '>' is "=<47",
// so the '<' is kept and <47> is still read as a byte. The 7-bit case writes the same point in
// base 32 instead of 64: 100 is doubled to 200 = 6 * 32 + 8, giving 63 + 8 = 47 hex and 95 + 6 =
// 65 hex.
const listing_case cases[] = {
    {"framing_pjl_printer_and_media",
     "<ESC>%-12345X@PJL<CR><LF>@PJL JOB<CR><LF>@PJL SET OUTBIN=LOWER<CR><LF>@PJL SET FOLD=ZIGZAG<CR><LF>"
     "@PJL SET FOLDWIDTH=140<CR><LF>@PJL SET PRINTERSTAMP=ON<CR><LF>@PJL ENTER LANGUAGE=GL2<CR><LF>"
     "<ESC><DC2>!-1,1,2@GL2<ESC> MS-1,43,3;MS-1,25,2;MS-1,46,1;MS-1,23,3;MS-1,95,10;MS-1,99,2;"
     "<ESC><DC2>52@A4R<ESC> <ESC><DC2>80 <ESC><DC2>?5841,1189,R<ESC> <ESC><DC2>?6T,4<ESC> <ESC>%0B;BP;IN;"
     "<ESC>%-12345X@PJL<CR><LF>@PJL EOJ<CR><LF><ESC>%-12345X<ESC><DC2>!-1,1,2@QV1<ESC> ",
     "       0  UEL    ESC%-12345X   ; universal exit\n"
     "       9  PJL    @PJL   ; PJL start\n"
     "      15  PJL    @PJL JOB   ; job start\n"
     "      25  PJL    @PJL SET OUTBIN=LOWER   ; output bin: LOWER; output tray: 後排紙ﾄﾚｲ / output tray: 左ﾄﾚｲ"
     " / output tray: 下排紙ﾄﾚｲ\n"
     "      48  PJL    @PJL SET FOLD=ZIGZAG   ; fold: ZIGZAG\n"
     "      70  PJL    @PJL SET FOLDWIDTH=140   ; fold width in mm: 140; output tray: 長尺折り 140mm\n"
     "      94  PJL    @PJL SET PRINTERSTAMP=ON   ; printer stamp: ON\n"
     "     120  PJL    @PJL ENTER LANGUAGE=GL2   ; language: GL2\n"
     "     145  PRN    ESC DC2 !-1,1,2@GL2 ESC SP   ; emulation: なし / switch to HP-GL/2\n"
     "     160  MEDIA  MS-1,43,3;   ; media source: roll feed\n"
     "     170  MEDIA  MS-1,25,2;   ; media source: roll paper\n"
     "     180  MEDIA  MS-1,46,1;   ; media source: roll 1\n"
     "     190  MEDIA  MS-1,23,3;   ; no standard roll is loaded\n"
     "     200  MEDIA  MS-1,95,10;   ; top margin 10\n"
     "     211  MEDIA  MS-1,99,2;   ; placement of irregular sizes: right\n"
     "     221  PRN    ESC DC2 52@A4R ESC SP   ; sheet size A4 portrait\n"
     "     231  PRN    ESC DC2 80 ESC SP   ; output tray: ﾌﾟﾘﾝﾀｰの設定にしたがう\n"
     "     236  PRN    ESC DC2 ?5841,1189,R ESC SP   ; fixed custom size 841,1189\n"
     "     252  PRN    ESC DC2 ?6T,4 ESC SP   ; sheet tray 4\n"
     "     261  RTL    ESC%0B   ; enter HP-GL/2 (0: at the previous pen position)\n"
     "     266  GL2    BP;   ; begin plot\n"
     "     269  GL2    IN;   ; initialize\n"
     "     272  UEL    ESC%-12345X   ; universal exit\n"
     "     281  PJL    @PJL   ; PJL start\n"
     "     287  PJL    @PJL EOJ   ; job end\n"
     "     297  UEL    ESC%-12345X   ; universal exit\n"
     "     306  PRN    ESC DC2 !-1,1,2@QV1 ESC SP   ; emulation: QOLVE\n"},
    {"hpgl2_parameters_and_label",
     "IN;PS47560,33640IP0,47560,33640,0SC0,33640,0,47560PW0.35,2LT3,12.7,1PA10,-20,30.5,40PDPR5,5"
     "LBhello<03>FT3,15,45",
     "       0  GL2    IN;   ; initialize\n"
     "       3  GL2    PS 47560,33640   ; plot size\n"
     "      16  GL2    IP 0,47560,33640,0   ; input scaling points\n"
     "      33  GL2    SC 0,33640,0,47560   ; scale\n"
     "      50  GL2    PW 0.35,2   ; pen width\n"
     "      58  GL2    LT 3,12.7,1   ; line type\n"
     "      68  GL2    PA 10,-20,30.5,40   ; plot absolute\n"
     "      84  GL2    PD   ; pen down\n"
     "      86  GL2    PR 5,5   ; plot relative\n"
     "      91  GL2    LB \"hello\"   ; label\n"
     "      99  GL2    FT 3,15,45   ; fill type\n"},
    // 8-bit: (100, 200) is 71 194 79 197, (300, 200) is 87 200 79 197; a
    // point without '=' is relative to the one before; -5000 is 80 91 193
    // and -1 is 194.
    {"encoded_polyline_8_bit",
     "PE<=<47><C2><4F><C5>=<57><C8><4F><C5><C5><BF>;PE7<=<47><65><4F><6B>;PE=<50><5B><C1><C2>;",
     "       0  GL2    PE   ; encoded polyline\n"
     "       2  GL2    PE point 100,200 pen up\n"
     "       8  GL2    PE point 300,200\n"
     "      13  GL2    PE point 303,200\n"
     "      15  GL2    PE end ;\n"
     "      16  GL2    PE7 (7-bit numbers)   ; encoded polyline\n"
     "      19  GL2    PE point 100,200 pen up\n"
     "      25  GL2    PE end ;\n"
     "      26  GL2    PE   ; encoded polyline\n"
     "      28  GL2    PE point -5000,-1\n"
     "      33  GL2    PE end ;\n"},
    {"raster_block_in_one_line",
     "<ESC>%1A<ESC>*p0P<ESC>*v1N<ESC>*r16s2T<ESC>*t400h100V<ESC>*b2M<ESC>*t300R<ESC>*v255a255b255c0I"
     "<ESC>*r3A<ESC>*b0m2W<FF><00><ESC>*b2m2W<FF><00><ESC>*rC<ESC>*p1P<ESC>%0B",
     "       0  RTL    ESC%1A   ; enter RTL (1: at the pen position)\n"
     "       4  RTL    ESC*p0P   ; palette (0: push, 1: pop)\n"
     "       9  RTL    ESC*v1N   ; source transparency (0: transparent, 1: opaque)\n"
     "      14  RTL    ESC*r16s2T   ; source width in pixels, source height in rows\n"
     "      22  RTL    ESC*t400h100V   ; destination width in decipoints, destination height in decipoints\n"
     "      33  RTL    ESC*b2M   ; compression method (0 none, 1 run-length, 2 PackBits, 3 delta row)\n"
     "      38  RTL    ESC*t300R   ; resolution in dots per inch\n"
     "      45  RTL    ESC*v255a255b255c0I   ; first colour component, second colour component, third colour component,"
     " assign the colour to an index\n"
     "      62  RTL    ESC*r3A   ; start raster graphics (3: scaled, at the current position)\n"
     "      67  RTL    raster rows: 2 rows (2 announced), 16 pixels wide, 1 bit per pixel, to 400 x 100 decipoints at 300 dpi,"
     " palette: 1 entry, 2 planes, 4 bytes (4 decoded)\n"
     "      85  RTL    ESC*rC   ; end raster graphics\n"
     "      89  RTL    ESC*p1P   ; palette (0: push, 1: pop)\n"
     "      94  RTL    ESC%0B   ; enter HP-GL/2 (0: at the previous pen position)\n"},
    {"raster_rows_one_by_one",
     "<ESC>*v6W<00><03><08><08><08><08><ESC>*r2s1T<ESC>*r3A<ESC>*b2m3W<FC><10><00><01><ESC>*rC",
     "       0  RTL    ESC*v6W [00 03 08 08 08 08]   ; configure image data: RGB, direct by pixel (contone), 24 bits per pixel\n"
     "      11  RTL    ESC*r2s1T   ; source width in pixels, source height in rows\n"
     "      18  RTL    ESC*r3A   ; start raster graphics (3: scaled, at the current position)\n"
     "      23  RTL    ESC*b2m3W   ; row plane 1 (last): 3 bytes, method 2, 5 decoded of 6   !! the compressed data ends inside a run\n"
     "      33  DATA   1 byte: 01\n"
     "      34  RTL    ESC*rC   ; end raster graphics\n",
     true},
    {"unknown_bytes_and_a_cut_off_escape",
     "SP1<00><01><02>P<ESC>*b",
     "       0  GL2    SP 1   ; select pen\n"
     "       3  DATA   3 bytes: 00 01 02\n"
     "       6  DATA   1 byte: 50\n"
     "       7  RTL    ESC*b   !! escape sequence cut off at the end of the job\n"},
};

// Needs no set-up or state of its own; each run gets its row of the table through GetParam().
class listing : public ::testing::TestWithParam<listing_case> {};

TEST_P(listing, matches_the_expected_listing) {
  const listing_case& c = GetParam();
  // The comparison is exact, down to the line break after the last line.
  EXPECT_EQ(listing_of(job_bytes(c.job), c.every_row), c.expected) << c.name;
}

// The name generator replaces the default numbering, so a failing job is reported by its name and
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(jobs, listing, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<listing_case>& i) { return std::string(i.param.name); });

// A coordinate list longer than one piece is listed in pieces that continue
// from where the one before ended.
TEST(listing_pieces, long_coordinate_lists_come_in_pieces) {
  std::string job = "PA";
  // Writes 300 pairs (i, 2i), 600 numbers in a single PA; the first pair follows the name without
  // a comma.
  for (int i = 0; i < 300; ++i) job += (i ? "," : "") + std::to_string(i) + "," + std::to_string(2 * i);
  // The relative move has no terminator, so the end of the job has to complete it.
  job += ";PR1,1";
  const std::string text = listing_of(job_bytes(job));
  EXPECT_NE(text.find("GL2    PA 0,0,1,2,"), std::string::npos);
  // The second piece opens with pair 256, so 512 numbers went before it. A pair split between
  // pieces or a lost one would change these figures.
  EXPECT_NE(text.find("GL2    PA (continued) 256,512,"), std::string::npos);
  // The relative move starts where the last piece ended.
  const std::vector<std::uint8_t> bytes = job_bytes(job);
  job_reader reader(byte_source::from_memory(bytes));
  job_command c;
  // The condition does all the work: it reads through each piece of the PA, which moves the
  // reader's position along, and stops with c still holding the PR.
  while (reader.next(c) && !c.is("PR")) {
  }
  // The last pair is i = 299, which gives (299, 598); the move by 1,1 then ends at (300, 599).
  EXPECT_EQ(c.x0, 299);
  EXPECT_EQ(c.y0, 598);
  EXPECT_EQ(c.x, 300);
  EXPECT_EQ(c.y, 599);
}

// The page set-up of a rotated A0 page as the driver sends it: user units
// map onto the rotated frame, and frames of different rotations agree on
// where a point of the sheet is.
TEST(page_geometry_test, rotated_page_and_frame_turns) {
  page_geometry g;
  job_command c;
  // Taking the name as an array of three characters lets only two-letter literals compile. The
  // same command object is filled anew each time, while g gathers the state.
  const auto apply = [&](const char (&name)[3], std::vector<double> params) {
    c.kind = command_kind::mnemonic;
    c.name[0] = name[0];
    c.name[1] = name[1];
    c.params = std::move(params);
    g.apply(c);
  };
  // With 40 plotter units to the millimetre this is 1189 x 841 mm, the long side first.
  apply("PS", {47560, 33640});
  // These points are already meant in the rotated frame, although RO comes last: the first is its
  // upper left corner, the second its lower right.
  apply("IP", {0, 47560, 33640, 0});
  // The ranges are as large as the distances between the scaling points, so the scale is 1 and
  // only y is reversed: user y becomes 47560 - y.
  apply("SC", {0, 33640, 0, 47560});
  apply("RO", {90});
  // A quarter turn swaps the sides given by PS.
  EXPECT_EQ(g.frame_width(), 33640);
  EXPECT_EQ(g.frame_height(), 47560);
  const frame_point origin = g.to_frame(0, 0);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 47560);
  const frame_point far = g.to_frame(33640, 47560);
  EXPECT_EQ(far.x, 33640);
  EXPECT_EQ(far.y, 0);
  // The rotated frame's origin stands at the base frame's lower right corner.
  const frame_point base = g.turn({0, 0}, 90, 0);
  EXPECT_EQ(base.x, 47560);
  EXPECT_EQ(base.y, 0);
  // Covers all 16 pairs of rotations, including those where both are the same.
  for (int from : {0, 90, 180, 270})
    for (int to : {0, 90, 180, 270}) {
      // Going there and back must return the point. A turn that changed nothing would pass this
      // too, which is why the corners are also checked against fixed values. The tolerance allows
      // for rounding.
      const frame_point p = g.turn(g.turn({100, 200}, from, to), to, from);
      EXPECT_NEAR(p.x, 100, 1e-9) << from << " " << to;
      EXPECT_NEAR(p.y, 200, 1e-9) << from << " " << to;
    }
  // A half turn puts the origin at the opposite corner of the base frame, both coordinates at
  // their largest.
  EXPECT_EQ(g.turn({0, 0}, 180, 0).x, 47560);
  EXPECT_EQ(g.turn({0, 0}, 180, 0).y, 33640);
  // At 270 degrees the origin is the upper left corner, diagonally across from where 90 degrees
  // puts it.
  EXPECT_EQ(g.turn({0, 0}, 270, 0).x, 0);
  EXPECT_EQ(g.turn({0, 0}, 270, 0).y, 33640);
}

}  // namespace
}  // namespace tvk3::inspect::testing
