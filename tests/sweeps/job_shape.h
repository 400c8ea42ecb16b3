// What the sweeps know about the shape of a job: the trailer end_picture
// writes, what an aborted picture may hold, and a readable diff of two jobs.
#pragma once

#include <string>

namespace tvk3_sweep {

// The trailer of an empty picture's job: what follows the picture start.
std::string trailer_of(const std::string& empty_picture_job);

// An aborted picture holds nothing (its channel did not open), or the start
// of the clean job and then the trailer, or, when memory ran out while the
// trailer was written, the clean job up to somewhere in its trailer.
bool is_aborted_job(const std::string& job, const std::string& clean, const std::string& trailer);

// A readable difference of two jobs, one command per line (expected first).
std::string job_diff(const std::string& expected, const std::string& written);

}  // namespace tvk3_sweep
