// One pass over a job for the listing, the checks and the preview.
#include "inspect_run.h"

#include <memory>

#include "byte_source.h"
#include "job_listing.h"
#include "job_reader.h"
#if defined(TVK3_HAVE_CAIRO)
#include "page_preview.h"
#endif

namespace tvk3::inspect {

// Passes a job's commands in one sweep to whichever of the listing, the checks and the preview
// were asked for, so none of them needs the job in memory. The preview alone may read the job
// again for later passes. A loop over reader.next() ends the same way at the end of the job and at
// a failed read, so source_failed() is asked before any verdict is given. check_commands() and
// check_job() run the same checker without the other two.
void print_findings(const std::vector<finding>& findings, std::FILE* out) {
  for (const finding& f : findings) std::fprintf(out, "%8llu: %s\n", static_cast<unsigned long long>(f.offset), f.text.c_str());
}

std::vector<finding> check_commands(job_reader& reader, std::int64_t job_length) {
  job_checker checker;
  job_command c;
  // Stays 0 when the reader gives no command, and the checker then reports an empty job.
  std::uint64_t end = 0;
  while (reader.next(c)) {
    checker.take(c);
    end = c.end();
  }
  checker.finish(job_length >= 0 ? static_cast<std::uint64_t>(job_length) : end);
  return checker.findings();
}

bool check_job(const std::string& path, std::vector<finding>& findings) {
  byte_source source = byte_source::open_file(path);
  if (!source.ok()) return false;
  job_reader reader(std::move(source));
  // Collected apart from the caller's vector, which stays as it was when reading fails.
  std::vector<finding> found = check_commands(reader);
  if (reader.source_failed()) return false;
  findings = std::move(found);
  return true;
}

int run_inspect(const inspect_request& request, std::FILE* out, std::FILE* err) {
  byte_source source = byte_source::open_file(request.job_path);
  if (!source.ok()) {
    std::fprintf(err, "tvk3-inspect: cannot read %s\n", request.job_path.c_str());
    return 2;
  }
  const bool preview = !request.png_path.empty() || !request.svg_path.empty();
#if !defined(TVK3_HAVE_CAIRO)
  if (preview) {
    std::fprintf(err, "tvk3-inspect: --png and --svg need Cairo, which this build does not have\n");
    return 2;
  }
#endif
  // The reader owns the source from here on; source itself must not be used again.
  job_reader reader(std::move(source));
  output_buffer buffer(out);
  std::unique_ptr<job_listing> listing;
  if (request.list) listing = std::make_unique<job_listing>(buffer, request.every_row);
  job_checker checker;
#if defined(TVK3_HAVE_CAIRO)
  std::unique_ptr<page_preview> pages;
  if (preview) {
    preview_options options;
    options.png_path = request.png_path;
    options.svg_path = request.svg_path;
    options.dpi = request.dpi;
    options.page = request.page;
    options.progress = request.progress;
    options.err = err;
    pages = std::make_unique<page_preview>(options);
  }
#endif
  job_command c;
  std::uint64_t end = 0;
  // The reader refills c on each call, so each consumer has to take what it needs before the next
  // turn.
  while (reader.next(c)) {
    if (listing) listing->take(c, reader.raster());
    if (request.check) checker.take(c);
#if defined(TVK3_HAVE_CAIRO)
    if (pages) pages->take(c, reader.raster());
#endif
    end = c.end();
  }
  if (listing) listing->finish();
  // The findings go to out directly, so the listing's buffer is emptied first to keep them below
  // it.
  buffer.flush();
  if (reader.source_failed()) {
    std::fprintf(err, "tvk3-inspect: reading %s failed after %llu bytes\n", request.job_path.c_str(), static_cast<unsigned long long>(end));
    return 2;
  }
  int status = 0;
#if defined(TVK3_HAVE_CAIRO)
  if (pages) {
    // Further passes draw the bands the first one did not.
    while (pages->next_pass()) {
      // Each further pass starts from the first byte. The checker is not fed again, so no finding
      // appears twice.
      job_reader again(byte_source::open_file(request.job_path));
      while (!pages->pass_done() && again.next(c)) pages->take(c, again.raster());
      if (again.source_failed()) {
        std::fprintf(err, "tvk3-inspect: reading %s failed\n", request.job_path.c_str());
        return 2;
      }
    }
    std::string error;
    if (!pages->finish(error)) {
      std::fprintf(err, "tvk3-inspect: %s\n", error.c_str());
      return 2;
    }
  }
#endif
  // A read or preview failure has already returned 2, so 1 means only that the checks found
  // something.
  if (request.check) {
    checker.finish(end);
    const auto& findings = checker.findings();
    print_findings(findings, out);
    if (findings.empty()) {
      std::fprintf(out, "%s: clean\n", request.job_path.c_str());
    } else {
      std::fprintf(out, "%s: %zu finding%s\n", request.job_path.c_str(), findings.size(), findings.size() == 1 ? "" : "s");
      status = 1;
    }
  }
  std::fflush(out);
  return status;
}

}  // namespace tvk3::inspect
