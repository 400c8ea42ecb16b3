// Check tests: a clean job gives no findings; each job below plants one
// fault and must give exactly the findings listed, with their offsets.
#include <gtest/gtest.h>

#include "job_text.h"

namespace tvk3::inspect::testing {
namespace {

// A page with a pen, a line and a raster block, as the driver writes them.
const std::string clean_body =
    "BP;IN;PS4000,3000NP8SP1PUPA100,100PD200,200;PU;"
    "<ESC>%1A<ESC>*p0P<ESC>*v1N<ESC>*r16s2T<ESC>*t400h100V<ESC>*b2M<ESC>*r3A"
    "<ESC>*b0m2W<FF><00><ESC>*b2m2W<FF><00><ESC>*rC<ESC>*p1P<ESC>%0B"
    "PM0PD300,300,400,300,400,400PM2FP;PUSP0;PG;";

struct check_case {
  const char* name;
  std::string job;
  const char* expected;
};

std::string body_with(const std::string& from, const std::string& to) {
  std::string b = clean_body;
  const std::size_t at = b.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return b.replace(at, from.size(), to);
}

std::string without_eoj() {
  std::string j = framed(clean_body);
  const std::string eoj = "@PJL EOJ<CR><LF>";
  return j.erase(j.find(eoj), eoj.size());
}

const check_case cases[] = {
    {"clean", framed(clean_body), ""},
    {"missing_eoj", without_eoj(), "15: @PJL JOB without @PJL EOJ\n"},
    {"undefined_pen", framed(body_with("SP1PU", "SP9PU")), "74: pen 9 is selected, but no NP or PC defined it\n"},
    {"raster_block_without_its_end", framed(body_with("<ESC>*rC", "")),
     "139: raster block without its end ESC*rC before ESC%0B at 167\n"},
    {"row_one_byte_short", framed(body_with("<ESC>*b0m2W<FF><00>", "<ESC>*b0m1W<FF>")),
     "144: row 1, plane 1 decodes to 1 bytes, its plane length is 2\n"},
    {"rows_fewer_than_announced", framed(body_with("*r16s2T", "*r16s3T")),
     "139: raster block with 2 rows, where ESC*r#T announced 3\n"},
    {"undefined_pen_inside_an_encoded_polyline", framed(body_with("PUPA100,100PD200,200;", "PE:<D1>=<47><C2><4F><C5>;")),
     "79: pen 9 is selected, but no NP or PC defined it\n"},
    {"unknown_mnemonic", framed(body_with("NP8", "NP8QX1;")), "74: unknown HP-GL/2 mnemonic QX\n"},
    {"parameter_out_of_range", framed(body_with("PM2FP", "PM2FP;RO45")), "209: parameter 1 of RO out of range: 45\n"},
    {"coordinates_off_the_page", framed(body_with("PD200,200", "PD5000,200")),
     "88: 2 points lie outside the page that PS and IP set, the first at 5000,200\n"
     "140: raster block reaches beyond the sheet: it covers 200 to 764.444 across and 5000 to 5141.11 along, the sheet 3000 by 4000 "
     "plotter units\n"},
    {"unterminated_polygon", framed(body_with("PM2FP", "")), "175: polygon not closed with PM2 before PG at 210\n"},
    {"palette_pushed_not_popped", framed(body_with("<ESC>*p1P", "")),
     "105: palette pushed with ESC*p0P and not popped before ESC%0B at 166\n"},
    {"hpgl2_inside_a_raster_block", framed(body_with("<ESC>*rC", "PD;<ESC>*rC")),
     "162: HP-GL/2 inside the raster block started at 139\n"},
    {"no_language_entry",
     "<ESC>%-12345X@PJL<CR><LF>@PJL JOB<CR><LF><ESC>%0BIN;<ESC>%-12345X@PJL<CR><LF>@PJL EOJ<CR><LF><ESC>%-12345X",
     "25: HP-GL/2 or RTL without @PJL ENTER LANGUAGE before it\n"},
    {"more_than_the_emulation_after_the_last_uel", framed(clean_body) + "<ESC><DC2>!-1,1,2@QV1<ESC> IN;",
     "267: HP-GL/2 or RTL without @PJL ENTER LANGUAGE before it\n"
     "267: only the final emulation switch may follow the last universal exit\n"},
    {"rtl_without_entering_it", framed(body_with("<ESC>%1A", "")), "101: RTL command without ESC%1A before it\n"},
    {"line_type_parameters_out_of_range", framed(body_with("PM2FP", "PM2FP;LT3,-2,1;LT3,4,2")),
     "209: parameter 2 of LT out of range: -2\n218: parameter 3 of LT out of range: 2\n"},
    // On a scaled page a point may lie half a user unit off the page (here
    // 100 plotter units to the unit): 50 beyond the edge is on the page, 60 is not.
    {"points_within_half_a_unit_of_a_scaled_page", framed("BP;IN;PS4000,3000SC0,40,0,30SP1PU0,0PD40.5,30.5,-0.5,-0.5;PU;PG;"), ""},
    {"a_point_beyond_half_a_unit_of_a_scaled_page", framed("BP;IN;PS4000,3000SC0,40,0,30SP1PU0,0PD40.5,30.5,40.6,30;PU;PG;"),
     "90: 1 point lies outside the page that PS and IP set, the first at 40.6,30\n"},
    // Mirrored scaling, a turned page and scaling by point factor: the page
    // edges in user units lie where the mapping puts them, on either side.
    // Here 100 units per user unit with x and y running backwards (tolerance 51.5).
    {"points_at_the_edges_of_a_mirrored_scaled_page", framed("BP;IN;PS4000,3000SC40,0,30,0SP1PU0,0PD40.5,30.5,-0.5,-0.5,40.6,15,20,-0.6;PU;PG;"),
     "90: 2 points lie outside the page that PS and IP set, the first at 40.6,15\n"},
    // RO90 makes the frame 3000 wide and 4000 high; x runs backwards at 10
    // plotter units per user unit, y forwards (tolerance 6.5); 100,200 lies
    // in the mirror image of the page.
    {"points_at_the_edges_of_a_turned_page_scaled_by_point_factor",
     framed("BP;IN;PS4000,3000RO90SC0,-10,0,10,2SP1PU0,0PD-300.6,400.6,0.6,-0.6,-300.7,0,0,400.7,100,200;PU;PG;"),
     "97: 3 points lie outside the page that PS and IP set, the first at -300.7,0\n"},
    // Configure image data the published rules refuse: a wrong length and
    // values outside their ranges (the driver's grey contone once sent 255
    // bits per index).
    {"configuration_of_two_bytes", framed(body_with("<ESC>*v1N", "<ESC>*v1N<ESC>*v2W<00><03>")),
     "115: configure image data ESC*v#W refused: configure image data of 2 bytes: the short form has 6; the configuration in effect stays\n"},
    {"configuration_of_seven_bytes", framed(body_with("<ESC>*v1N", "<ESC>*v1N<ESC>*v7W<00><03><08><08><08><08><00>")),
     "115: configure image data ESC*v#W refused: configure image data of 7 bytes: the short form has 6; the configuration in effect stays\n"},
    {"configuration_with_255_bits_per_index", framed(body_with("<ESC>*v1N", "<ESC>*v1N<ESC>*v6W<00><01><FF><08><08><08>")),
     "115: configure image data ESC*v#W refused: bits per index 255 indexed by pixel (1, 2, 4 or 8 are allowed); the configuration in "
     "effect stays\n"},
    {"configuration_of_an_unknown_encoding", framed(body_with("<ESC>*v1N", "<ESC>*v1N<ESC>*v6W<00><04><08><08><08><08>")),
     "115: configure image data ESC*v#W refused: pixel encoding 4 (0 to 3 are defined); the configuration in effect stays\n"},
    {"configuration_direct_by_pixel_of_four_bits", framed(body_with("<ESC>*v1N", "<ESC>*v1N<ESC>*v6W<00><03><08><08><04><08>")),
     "115: configure image data ESC*v#W refused: bits per primary 4 (8 direct by pixel); the configuration in effect stays\n"},
    {"negative_destination_width", framed(body_with("*t400h100V", "*t-400h100V")),
     "123: destination width ESC*t#H of -400 decipoints: a destination size must be positive\n"},
    {"zero_destination_height", framed(body_with("*t400h100V", "*t400h0V")),
     "123: destination height ESC*t#V of 0 decipoints: a destination size must be positive\n"},
    // 200 + 16 pixels of 300 decipoints reach 200 + 6773 plotter units across a sheet 3000 wide.
    {"raster_beyond_the_sheet", framed(body_with("*t400h100V", "*t4800h100V")),
     "140: raster block reaches beyond the sheet: it covers 200 to 6973.33 across and 200 to 341.111 along, the sheet 3000 by 4000 plotter "
     "units\n"},
    {"unterminated_encoded_polyline", framed(body_with("PUPA100,100PD200,200;", "PE<=<47><C2><4F><C5>")),
     "85: encoded polyline without its ';'\n"},
};

class checks : public ::testing::TestWithParam<check_case> {};

TEST_P(checks, give_exactly_the_planted_findings) {
  const check_case& c = GetParam();
  EXPECT_EQ(findings_of(job_bytes(c.job)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(jobs, checks, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<check_case>& i) { return std::string(i.param.name); });

// Bad input never stops the reader: each gives findings and the listing of
// what could be read.
struct bad_input {
  const char* name;
  std::string job;
  const char* finding;  // one of the findings
};

std::string truncated() {
  const std::string j = framed(clean_body);
  return j.substr(0, j.find("<ESC>*b2m2W") + 12);
}

std::string noise() {
  std::string n;
  unsigned v = 12345;
  for (int i = 0; i < 4000; ++i) {
    v = v * 1103515245u + 12345u;
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", (v >> 16) & 0xFF);
    n += hex;
  }
  return n;
}

const bad_input bad_inputs[] = {
    {"truncated_job", truncated(), "row data cut off: 1 of 2 bytes"},
    {"wrong_packbits_count", framed(body_with("<ESC>*b2m2W<FF><00>", "<ESC>*b2m2W<05><00>")), "the compressed data ends inside a run"},
    {"huge_number", framed(body_with("PD200,200", "PD200,99999999999999999999999")), "a number beyond the reach of the printer"},
    {"block_that_never_ends", framed(body_with("<ESC>*rC<ESC>*p1P<ESC>%0B", "")).substr(0, 230), "raster block without its end ESC*rC"},
    {"huge_row_count", framed(body_with("<ESC>*b0m2W<FF><00>", "<ESC>*b0m99999999999W")), "row data cut off"},
    {"binary_noise", noise(), "the job does not begin with the universal exit"},
    // A configuration that announces far more bytes than the job holds: its
    // length is refused and the rest of the job is read as its data.
    {"configuration_of_100000_bytes", framed(body_with("<ESC>*v1N", "<ESC>*v1N<ESC>*v100000W<00><03>")),
     "configure image data of 100000 bytes: the short form has 6"},
};

class bad_jobs : public ::testing::TestWithParam<bad_input> {};

TEST_P(bad_jobs, give_findings_and_a_listing) {
  const bad_input& b = GetParam();
  const std::vector<std::uint8_t> job = job_bytes(b.job);
  EXPECT_NE(findings_of(job).find(b.finding), std::string::npos) << findings_of(job);
  const std::string listing = listing_of(job, true);
  EXPECT_FALSE(listing.empty());
}

INSTANTIATE_TEST_SUITE_P(jobs, bad_jobs, ::testing::ValuesIn(bad_inputs),
                         [](const ::testing::TestParamInfo<bad_input>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tvk3::inspect::testing
