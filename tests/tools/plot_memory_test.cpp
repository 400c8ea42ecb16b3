// tvk3-plot's memory stays flat however big the picture is: writes a picture
// of many two-point segments (the colour changing every 100), runs tvk3-plot
// on it as a child process and checks the child's peak resident memory
// (getrusage) against a bound.
//   plot_memory_test TVK3_PLOT WORK_DIR SEGMENTS LIMIT_MB
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* colours[] = {"[0,0,0]", "[255,0,0]", "[0,128,0]", "[0,0,255]", "[10,20,30]", "[200,120,0]"};

bool write_picture(const std::string& path, long segments) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  std::fputs("{\"pictures\":[{\"actions\":[\n", out);
  for (long i = 0; i < segments; ++i) {
    const long x = 600 + (i * 13) % 32000, y = 600 + (i * 7) % 46000;
    std::fprintf(out, "%s{\"op\":\"polyline\",\"points\":[[%ld,%ld],[%ld,%ld]],\"rendition\":{\"color\":%s,\"line_weight\":%ld}}",
                 i == 0 ? "" : ",\n", x, y, x + 20, y + 10, colours[(i / 100) % 6], 1 + (i / 100) % 3);
  }
  std::fputs("\n]}]}\n", out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: plot_memory_test TVK3_PLOT WORK_DIR SEGMENTS LIMIT_MB\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::filesystem::path work = argv[2];
  const long segments = std::atol(argv[3]);
  const long limit_kb = std::atol(argv[4]) * 1024;
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::string picture = (work / "big.json").string();
  const std::string job = (work / "big.prn").string();
  if (!write_picture(picture, segments)) {
    std::fprintf(stderr, "cannot write %s\n", picture.c_str());
    return 1;
  }
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), "--quiet", picture.c_str(), "-o", job.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    std::fprintf(stderr, "cannot run %s\n", program.c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const long peak_kb = usage.ru_maxrss;  // kilobytes on Linux
  std::filesystem::remove_all(work);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "tvk3-plot failed (status %d)\n", status);
    return 1;
  }
  std::printf("%ld segments: peak resident memory of tvk3-plot %ld KB (bound %ld KB)\n", segments,
              peak_kb, limit_kb);
  return peak_kb <= limit_kb ? 0 : 1;
}
