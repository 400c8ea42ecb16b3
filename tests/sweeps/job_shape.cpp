// The shape of a job as the sweeps check it.
#include "job_shape.h"

#include "tests/support/job_notation.h"

namespace tvk3_sweep {
namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string trailer_of(const std::string& empty_picture_job) {
  // Select pen 1, lift it and go to the origin: the last command of the picture start.
  const std::string picture_start = "SP1PUPA0,0";
  const std::size_t start = empty_picture_job.rfind(picture_start);
  if (start == std::string::npos) return std::string();
  return empty_picture_job.substr(start + picture_start.size());
}

bool is_aborted_job(const std::string& job, const std::string& clean, const std::string& trailer) {
  if (job.empty()) return true;
  if (ends_with(job, trailer) && starts_with(clean, job.substr(0, job.size() - trailer.size())))
    return true;
  return starts_with(clean, job) && job.size() >= clean.size() - trailer.size();
}

std::string job_diff(const std::string& expected, const std::string& written) {
  return tvk3_test::notation_diff(tvk3_test::job_notation(expected),
                                  tvk3_test::job_notation(written));
}

}  // namespace tvk3_sweep
