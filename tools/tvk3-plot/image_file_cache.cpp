// The run's decoded image files (see image_file_cache.h).
#include "image_file_cache.h"

#include <chrono>
#include <filesystem>
#include <list>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include "platform/platform.h"
#endif

namespace tvk3_plot {
namespace {

// Keeps decoded image files in a list, so that a repeated request for an unchanged file returns
// the same source. A request first identifies the file, then searches the list; a hit moves to the
// front, a miss is decoded and added there. A running pixel total decides when entries at the back
// are dropped, so it must change with every insertion and removal.
struct file_identity {
  std::filesystem::path path;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written;
  bool operator==(const file_identity&) const = default;
};

struct cached_file {
  file_identity identity;
  std::shared_ptr<const HT_Pixel_Source> source;
};

std::list<cached_file> cache;  // the latest kept first
std::int64_t cached_pixels = 0;
long decoded = 0;

std::int64_t pixels_of(const HT_Pixel_Source& s) { return std::int64_t{s.width()} * s.height(); }

// The identity of a regular file; false for anything else (which is not
// kept, and which the decoder refuses with its reason).
bool identify(const std::string& utf8_path, file_identity& out) {
#if defined(_WIN32)
  const std::filesystem::path given(platform::from_utf8(utf8_path));
#else
  const std::filesystem::path given(utf8_path);
#endif
  std::error_code ec;
  if (!std::filesystem::is_regular_file(given, ec) || ec) return false;
  // Resolving links and relative parts lets different spellings of one path share an entry.
  out.path = std::filesystem::canonical(given, ec);
  if (ec) return false;
  out.size = std::filesystem::file_size(out.path, ec);
  if (ec) return false;
  out.written = std::filesystem::last_write_time(out.path, ec);
  return !ec;
}

}  // namespace

std::shared_ptr<const HT_Pixel_Source> cached_image_file(const std::string& path) {
  file_identity identity;
  const bool known = identify(path, identity);
  if (known) {
    for (auto it = cache.begin(); it != cache.end(); ++it)
      if (it->identity == identity) {
        cache.splice(cache.begin(), cache, it);
        return cache.front().source;
      }
  }
  std::shared_ptr<const HT_Pixel_Source> source = HD_Open_Image_File(path);
  ++decoded;
  // A file that could not be identified is handed out but not kept, since a later change to it
  // would go unnoticed.
  if (!known) return source;
  cache.push_front({std::move(identity), source});
  cached_pixels += pixels_of(*source);
  // The newest entry stays even when it alone exceeds the limit. Dropping an entry releases only
  // the cache's reference; actions holding the source keep it alive.
  while (cached_pixels > max_cached_image_pixels && cache.size() > 1) {
    cached_pixels -= pixels_of(*cache.back().source);
    cache.pop_back();
  }
  return source;
}

long image_files_decoded() { return decoded; }

}  // namespace tvk3_plot
