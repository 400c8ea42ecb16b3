// An image file as a pixel source: only a regular file is opened, read whole
// once, its structure checked and its claimed size held against the budget
// (image_file_checks.h), then decoded with stb_image into red, green, blue and
// alpha bytes and served row by row.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "host/image_sources.h"
#include "image_file_checks.h"
#include "stb_image_decoder.h"

#if defined(_WIN32)
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvex {

// Thrown without the file's name, which the checks don't know. HD_Decode_Image_File and
// HD_Open_Image_File catch it and turn it into an HT_Image_Source_Error that carries the name.
void refuse_image(HT_Image_Refusal reason, std::string detail) {
  throw image_refusal{reason, std::move(detail)};
}

void check_image_budget(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0)
    refuse_image(HT_Image_Refusal::corrupt_data,
                 "a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  // The sides are tested before the product: the multiplication is reached only when both are
  // within the side limit, so huge claimed sizes cannot overflow it.
  if (width > HD_Image_File_Max_Side || height > HD_Image_File_Max_Side ||
      width * height > HD_Image_File_Max_Pixels)
    refuse_image(HT_Image_Refusal::over_budget,
                 "it claims " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels; the budget is " + std::to_string(HD_Image_File_Max_Pixels) +
                     " pixels, at most " + std::to_string(HD_Image_File_Max_Side) + " on a side");
}

}  // namespace tarvex

namespace {

using tarvex::image_refusal;

// Owns the decoded pixels and serves them by copying. Nothing changes after construction, so rows
// can be read in any order.
class file_source final : public HT_Pixel_Source {
 public:
  explicit file_source(tarvex::decoded_image image)
      : HT_Pixel_Source(image.width, image.height), m_pixels(std::move(image.rgba)) {}
  // Rows lie one after another without padding, four bytes a pixel: at a width of 100, row 3
  // starts at byte 1200. Neither argument is checked, so y must be a row of the image and out must
  // have room for width() pixels.
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    const std::size_t row_bytes = static_cast<std::size_t>(width()) * 4;
    std::memcpy(out, m_pixels.get() + static_cast<std::size_t>(y) * row_bytes, row_bytes);
  }

 private:
  std::unique_ptr<unsigned char, tarvex::free_deleter> m_pixels;
};

static_assert(sizeof(HT_Image_Pixel) == 4, "a pixel is the four bytes the decoder gives");

// There is no default label, so that compilers can warn when a new reason lacks a phrase. The two
// reasons that break out have no phrase of their own here; refuse words unreadable itself.
const char* phrase_of(HT_Image_Refusal reason) {
  switch (reason) {
    case HT_Image_Refusal::not_regular_file:
      return "not a regular file";
    case HT_Image_Refusal::not_an_image:
      return "not a PNG, JPEG or BMP image";
    case HT_Image_Refusal::over_budget:
      return "claimed size over the budget";
    case HT_Image_Refusal::unsupported_depth:
      return "unsupported depth";
    case HT_Image_Refusal::unsupported_coding:
      return "unsupported coding";
    case HT_Image_Refusal::corrupt_data:
      return "corrupt data";
    case HT_Image_Refusal::truncated_file:
      return "truncated file";
    case HT_Image_Refusal::frame_larger_than_data:
      return "frame larger than its data";
    case HT_Image_Refusal::unreadable:
    case HT_Image_Refusal::generator_text:
      break;
  }
  return "refused";
}

// Builds the final message. A folder named "scans", for instance, gives "the image file scans is
// refused: not a regular file (a folder)". A file that cannot be read is worded differently, since
// its content was not judged.
[[noreturn]] void refuse(const std::string& name, const image_refusal& r) {
  if (r.reason == HT_Image_Refusal::unreadable)
    throw HT_Image_Source_Error(r.reason,
                                "cannot read the image file " + name + " (" + r.detail + ")");
  throw HT_Image_Source_Error(r.reason, "the image file " + name + " is refused: " +
                                            phrase_of(r.reason) + " (" + r.detail + ")");
}

[[noreturn]] void unreadable(const std::string& why) {
  tarvex::refuse_image(HT_Image_Refusal::unreadable, why);
}

// Applied to bytes actually read as well as to a reported size, because a file can grow after its
// size was asked for.
void check_file_size(std::int64_t size) {
  if (size > HD_Image_File_Max_Bytes)
    tarvex::refuse_image(HT_Image_Refusal::over_budget,
                         "the file has " + std::to_string(size) + " bytes; at most " +
                             std::to_string(HD_Image_File_Max_Bytes) + " are read");
}

// The whole file, read only when it is a regular file: a FIFO or a device is
// never opened (opening a FIFO waits for a writer).
std::vector<unsigned char> read_regular_file(const std::string& path) {
  std::vector<unsigned char> bytes;
#if defined(_WIN32)
  const std::u16string wide = platform::from_utf8(path);
  // With an error code, status reports a failure here instead of throwing a filesystem exception,
  // so it can become a refusal like the others.
  std::error_code ec;
  const std::filesystem::file_status status =
      std::filesystem::status(std::filesystem::path(wide), ec);
  if (ec || !std::filesystem::exists(status)) unreadable(ec ? ec.message() : "no such file");
  if (std::filesystem::is_directory(status))
    tarvex::refuse_image(HT_Image_Refusal::not_regular_file, "a folder");
  if (!std::filesystem::is_regular_file(status))
    tarvex::refuse_image(HT_Image_Refusal::not_regular_file, "a device or other special file");
  std::FILE* file = platform::open_file_for_reading(wide);
  if (file == nullptr) unreadable(std::strerror(errno));
  // Closes the file on every way out, including the refusals thrown while reading.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
  unsigned char chunk[65536];
  std::size_t got = 0;
  // The limit is checked after each chunk, so an oversized file is given up at most 64 KiB past it
  // rather than being read to the end.
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    check_file_size(static_cast<std::int64_t>(bytes.size()));
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  // Without this test a failed read would pass for a shorter file.
  if (std::ferror(file) != 0) unreadable("a read failed");
#else
  const auto kind_of = [](mode_t mode) {
    return S_ISDIR(mode)    ? "a folder"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "a special file";
  };
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is accepted and one to a device is
  // refused before anything is opened.
  if (stat(path.c_str(), &info) != 0) unreadable(std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    tarvex::refuse_image(HT_Image_Refusal::not_regular_file, kind_of(info.st_mode));
  check_file_size(info.st_size);
  // Non-blocking, in case the name was swapped for a FIFO since; checked again below.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) unreadable(std::strerror(errno));
  // Closes the descriptor when the function is left, also by a throw. It is created only after
  // open has succeeded.
  struct closer {
    int fd;
    ~closer() { close(fd); }
  } close_on_exit{fd};
  // fstat asks about the opened descriptor, not the name, so this answer holds for the very file
  // that is read below, whatever the name points to by now.
  if (fstat(fd, &info) != 0) unreadable(std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    tarvex::refuse_image(HT_Image_Refusal::not_regular_file, kind_of(info.st_mode));
  check_file_size(info.st_size);
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  // One read may return fewer bytes than asked for, so the loop goes on until read gives 0, the
  // end of the file. A read interrupted by a signal is simply repeated.
  for (;;) {
    if (have == bytes.size()) {
      // The file may have grown since fstat: read on, within the limit.
      check_file_size(static_cast<std::int64_t>(have) + 1);
      bytes.resize(have + 65536);
    }
    const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) unreadable(std::strerror(errno));
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  // Drops the unused tail of the buffer. The checks and the decoder take bytes.size() as the
  // length of the file, so spare zeros would count as data.
  bytes.resize(have);
#endif
  return bytes;
}

// The first two bytes only choose the checker, which then judges the whole file and throws on a
// refusal. Checking has to come before decode_rgba, and on the same vector: check_png_file may
// complete a short palette in bytes, and the decoder must see that result.
std::shared_ptr<const HT_Pixel_Source> decode_checked(std::vector<unsigned char> bytes) {
  tarvex::image_size claimed;
  if (bytes.size() >= 2 && bytes[0] == 0x89 && bytes[1] == 'P')
    claimed = tarvex::check_png_file(bytes);
  else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
    claimed = tarvex::check_jpeg_file(bytes);
  else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
    claimed = tarvex::check_bmp_file(bytes);
  else
    tarvex::refuse_image(
        HT_Image_Refusal::not_an_image,
        bytes.empty() ? "the file is empty" : "its first bytes are none of their signatures");
  tarvex::decoded_image image = tarvex::decode_rgba(bytes);
  if (!image.rgba)
    tarvex::refuse_image(
        HT_Image_Refusal::corrupt_data,
        std::string("the decoder stopped: ") + (image.failure ? image.failure : "no reason given"));
  // The budget was applied to the claimed size, so a decoded image of any other size is not
  // accepted.
  if (image.width != claimed.width || image.height != claimed.height)
    tarvex::refuse_image(HT_Image_Refusal::corrupt_data,
                         "the decoder gave another size than the header");
  return std::make_shared<file_source>(std::move(image));
}

}  // namespace

// The name serves only the error text. Since refuse does not return, no value is needed after the
// catch; exceptions other than image_refusal pass through unchanged.
std::shared_ptr<const HT_Pixel_Source> HD_Decode_Image_File(std::vector<unsigned char> bytes,
                                                            const std::string& name) {
  try {
    return decode_checked(std::move(bytes));
  } catch (const image_refusal& r) {
    refuse(name, r);
  }
}

std::shared_ptr<const HT_Pixel_Source> HD_Open_Image_File(const std::string& path) {
  try {
    // Reading is inside the try too, so refusals from opening, reading, checking and decoding all
    // get the path in their message.
    return decode_checked(read_regular_file(path));
  } catch (const image_refusal& r) {
    refuse(path, r);
  }
}
