// The reader scans numbers, separators, labels, encoded polylines and raster
// rows in place in its buffer. These tests read jobs through buffers of a few
// bytes, so that every kind of command is split at every place, and expect
// the very listing and findings that reading from memory gives; and they pin
// the values of numbers on both sides of the reader's quick number path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "job_text.h"

namespace tvk3::inspect::testing {
namespace {

namespace fs = std::filesystem;

// The job written to a file of its own, for reading through a file buffer.
class job_file {
 public:
  job_file(const std::vector<std::uint8_t>& job, const std::string& name)
      : m_path(fs::temp_directory_path() / ("tvk3-inspect-windows-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name)) {
    std::ofstream out(m_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(job.data()), static_cast<std::streamsize>(job.size()));
  }
  ~job_file() {
    std::error_code ignored;
    fs::remove(m_path, ignored);
  }
  job_file(const job_file&) = delete;
  job_file& operator=(const job_file&) = delete;
  std::string path() const { return m_path.string(); }

 private:
  fs::path m_path;
};

constexpr std::size_t window_sizes[] = {1, 2, 3, 5, 8, 13, 64, byte_source::default_buffer};

// Numbers of every shape: up to 15 digits (read at once), 16 and more, only
// zeros before the digit, a point without digits, a sign alone, exponents
// (not a part of a number), and a number of 47 digits.
const char numbers_job[] =
    "PA123456789012345,-0;PA1234567890123456,1;PA0.000000000000001,2.5;PA000000000000000000001,3;PA12.,.5;"
    "PA-.5,+7;PA0.35,-12.125;PA99999999999999999999999999999999999999999999999,1;PA-999999999999999,1;"
    "PA1e5;PA-,5;SC.,-.;PR0.1234567890123456789,7;";

TEST(buffer_windows, numbers_read_alike_whatever_the_window) {
  const std::string expected_listing =
      "       0  GL2    PA 123456789012345,0;   ; plot absolute\n"
      "      21  GL2    PA 1234567890123456,1;   ; plot absolute   !! a number beyond the reach of the printer\n"
      "      42  GL2    PA 1e-15,2.5;   ; plot absolute\n"
      "      66  GL2    PA 1,3;   ; plot absolute\n"
      "      92  GL2    PA 12,0.5;   ; plot absolute\n"
      "     101  GL2    PA -0.5,7;   ; plot absolute\n"
      "     110  GL2    PA 0.35,-12.125;   ; plot absolute\n"
      "     125  GL2    PA 1e+40,1;   ; plot absolute   !! a number beyond the reach of the printer\n"
      "     177  GL2    PA -999999999999999,1;   ; plot absolute\n"
      "     198  GL2    PA 1   ; plot absolute\n"
      "     201  DATA   2 bytes: 65 35\n"
      "     204  GL2    PA   ; plot absolute   !! a sign or point without digits\n"
      "     207  DATA   2 bytes: 2C 35\n"
      "     210  GL2    SC 0,0;   ; scale\n"
      "     217  GL2    PR 0.12345678901234568,7;   ; plot relative\n";
  // -0 of "-." shows in the findings: it comes from the slow path only.
  const std::string expected_findings =
      "0: the job does not begin with the universal exit ESC%-12345X\n"
      "0: parameter 1 of PA out of range: 123456789012345\n"
      "21: a number beyond the reach of the printer\n"
      "21: parameter 1 of PA out of range: 1.23457e+15\n"
      "125: a number beyond the reach of the printer\n"
      "125: parameter 1 of PA out of range: 1e+40\n"
      "177: parameter 1 of PA out of range: -999999999999999\n"
      "198: PA with an odd number of coordinates (1)\n"
      "201: bytes that are no command of the job's languages\n"
      "204: a sign or point without digits\n"
      "207: bytes that are no command of the job's languages\n"
      "210: parameter 2 of SC out of range: -0\n"
      "243: the job has no universal exit ESC%-12345X\n";
  const std::vector<std::uint8_t> job = job_bytes(numbers_job);
  EXPECT_EQ(listing_of(job), expected_listing);
  EXPECT_EQ(findings_of(job), expected_findings);
  const job_file file(job, "numbers.prn");
  for (const std::size_t window : window_sizes) {
    EXPECT_EQ(listing_of(byte_source::open_file(file.path(), window)), expected_listing) << "window " << window;
    EXPECT_EQ(findings_of(byte_source::open_file(file.path(), window)), expected_findings) << "window " << window;
  }
}

// Digit runs of every length up to 17, stopped by bytes on both sides of the
// digits ('/' and ':'), bytes below '0' and above 127, a point and a letter,
// with at least eight bytes in the buffer so that the first eight digits are
// read at once. Each value must be what strtod makes of the digits.
TEST(buffer_windows, digit_runs_of_every_length_read_as_strtod_reads_them) {
  const std::string stops[] = {"/", ":", " ", "+", ",", "\x80", "\xff", "A", ".25", std::string(1, '\0')};
  const std::string digits = "98765432109876543";
  for (std::size_t n = 1; n <= digits.size(); ++n) {
    for (const std::string& stop : stops) {
      for (const std::string& lead : {std::string(), std::string("000"), std::string("-")}) {
        const std::string number = lead + digits.substr(digits.size() - n);
        const std::string text = "PA" + number + stop + ",7777777;";
        const std::vector<std::uint8_t> job(text.begin(), text.end());
        job_reader reader(byte_source::from_memory(job));
        job_command c;
        ASSERT_TRUE(reader.next(c));
        ASSERT_FALSE(c.params.empty()) << text;
        const std::string read_as = stop == ".25" ? number + stop : number;
        EXPECT_EQ(c.params[0], std::strtod(read_as.c_str(), nullptr)) << text;
      }
    }
  }
}

// Every language of a job, with labels, encoded polylines (8-bit and 7-bit,
// with a pen and the highest digit) and PackBits and run-length rows, split
// across windows.
const char mixed_job[] =
    "<ESC>%-12345X@PJL<CR><LF>@PJL JOB<CR><LF>@PJL ENTER LANGUAGE=GL2<CR><LF><ESC><DC2>!-1,1,2@GL2<ESC> MS-1,43,3;"
    "<ESC>%0BIN;PS47560,33640SP1PU0,0PD100,100,200,-300.25LBlabel text<03>CO \"a comment\";"
    "PE<=<47><C2><4F><C5>=<57><C8><4F><C5><C5><BF>;PE7<=<47><65><4F><6B>;PE:<C5>=<50><5B><C1><C2>;PE=~<C0><C5>;"
    "<ESC>%1A<ESC>*r40s3T<ESC>*r1A<ESC>*b2M<ESC>*b6W<80><FE><AA><01><01><02>"
    "<ESC>*b7W<03><10><20><30><40><00><55><ESC>*b1M<ESC>*b4W<02><11><01><22><ESC>*b0M<ESC>*b5W<01><02><03><04><05>"
    "<ESC>*rC<ESC>%0BPU;PG;<ESC>%-12345X@PJL EOJ<CR><LF><ESC>%-12345X";

TEST(buffer_windows, every_language_reads_alike_whatever_the_window) {
  const std::vector<std::uint8_t> job = job_bytes(mixed_job);
  const std::string listing = listing_of(job, true);
  const std::string findings = findings_of(job);
  // The rows decode to their plane length of 5 bytes.
  EXPECT_NE(listing.find("row plane 1 (last): 6 bytes, method 2, 5 decoded of 5\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("row plane 1 (last): 7 bytes, method 2, 5 decoded of 5\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("row plane 1 (last): 4 bytes, method 1, 5 decoded of 5\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("PE pen 3\n"), std::string::npos) << listing;
  // The highest 8-bit digit (126, worth 63): -63 folds to 127 = 63 + 1 * 64.
  EXPECT_NE(listing.find("PE point -63,3\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("LB \"label text\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("PE point 303,200"), std::string::npos) << listing;
  const job_file file(job, "mixed.prn");
  for (const std::size_t window : window_sizes) {
    EXPECT_EQ(listing_of(byte_source::open_file(file.path(), window), true), listing) << "window " << window;
    EXPECT_EQ(findings_of(byte_source::open_file(file.path(), window)), findings) << "window " << window;
  }
}

// The demo jobs and the kept fuzz cases, split everywhere.
TEST(buffer_windows, seed_jobs_read_alike_whatever_the_window) {
  int read = 0;
  for (const char* folder : {TVK3_FUZZ_SEEDS, TVK3_FUZZ_CASES}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string listing = listing_of(job);
      const std::string findings = findings_of(job);
      for (const std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        EXPECT_EQ(listing_of(byte_source::open_file(entry.path().string(), window)), listing) << entry.path() << " window " << window;
        EXPECT_EQ(findings_of(byte_source::open_file(entry.path().string(), window)), findings) << entry.path() << " window " << window;
      }
      ++read;
    }
  }
  EXPECT_GT(read, 1);
}

// The listing's number formatting: integers in digits (two at a time, so
// every digit count matters), others in their shortest form; offsets padded.
TEST(output_buffer_test, numbers_and_padded_offsets) {
  struct number_case {
    double value;
    const char* text;
  };
  const number_case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {-101, "-101"},
      {65535, "65535"},
      {1000000, "1000000"},
      {123456789, "123456789"},
      {999999999999999, "999999999999999"},
      {-999999999999999, "-999999999999999"},
      {1e15, "1e+15"},
      {0.35, "0.35"},
      {-12.125, "-12.125"},
      {1e40, "1e+40"},
  };
  std::FILE* f = std::tmpfile();
  std::string expected;
  {
    output_buffer out(f);
    for (const number_case& c : cases) {
      out.number(c.value);
      out.put('|');
      expected += std::string(c.text) + "|";
    }
    for (const std::uint64_t offset : {0ull, 9ull, 10ull, 12345678ull, 123456789ull, 18446744073709551615ull}) {
      out.padded(offset, 8);
      out.put('|');
    }
  }
  expected += "       0|       9|      10|12345678|123456789|18446744073709551615|";
  EXPECT_EQ(read_back(f), expected);
}

}  // namespace
}  // namespace tvk3::inspect::testing
