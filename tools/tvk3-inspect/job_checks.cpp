// Preflight checks: see job_checks.h.
#include "job_checks.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "hpgl2_vocabulary.h"
#include "job_reader.h"

namespace tvk3::inspect {
namespace {

// Checks a job command by command and keeps only flags, counts and a limited list of findings.
// take() runs the framing rules first, then sends mnemonics to hpgl2() and the rest to rtl(), with
// the parts of encoded polylines passing through to hpgl2() as well. Both sides share the block,
// polygon and RTL mode flags, which is how HP-GL/2 inside a raster block or a polygon left open on
// entering RTL is noticed. The page set-up that hpgl2() maintains also decides whether raster fits
// the sheet. finish() must be called once, after the last command, because it reports what is
// still open, appends the dropped counts and sorts.
constexpr std::uint64_t kept_per_topic = 50;
constexpr double page_tolerance = 1.5;  // plotter units: rounding of the page set-up

std::string number(double v) {
  char buffer[32];
  // Whole numbers print in full, so 1000000 does not become 1e+06 as %g would have it. The 1e15
  // limit keeps the digits well inside the buffer.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
  } else {
    std::snprintf(buffer, sizeof buffer, "%g", v);
  }
  return buffer;
}

std::string offset_text(std::uint64_t offset) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(offset));
  return buffer;
}

std::string upper_text(std::string_view t) {
  std::string s(t);
  // Only ASCII letters change, whatever the locale; other bytes of the line pass through.
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return s;
}

// substr() stops at the end of s, so a text shorter than the prefix just compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool is_emulation_switch(const job_command& c) {
  return c.kind == command_kind::printer_command && !c.text.empty() && c.text[0] == '!';
}

// A command that keeps the count, pairing and range of its table rule, as
// ranges() tests them; for commands without narrower rules of their own this
// tells that ranges() would find nothing.
bool within_rule(const job_command& c, const mnemonic_rule& rule) {
  const std::size_t n = c.params.size();
  const int count = static_cast<int>(n);
  // A continued piece holds only part of the list, so its count says nothing about the command.
  // Pairing is tested on every piece, which relies on lists being cut between pairs.
  if (!c.continued && (count < rule.min_params || (rule.max_params >= 0 && count > rule.max_params))) return false;
  if (rule.pairs && n % 2 != 0) return false;
  const double* p = c.params.data();
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] < rule.low || p[i] > rule.high) return false;
  return true;
}

}  // namespace

// Sets the tolerance and the sure box for the initial page state; without this the tolerance would
// stay 0 until the first page set-up command.
job_checker::job_checker() { page_changed(); }

void job_checker::add(topic t, std::uint64_t offset, std::string text) {
  const auto i = static_cast<std::size_t>(t);
  // Each topic has its own limit: its first 50 findings are kept, the 51st and later ones only
  // counted. A flood of one kind therefore cannot crowd out another, and the nine topics keep at
  // most 450 findings.
  if (m_counts[i]++ < kept_per_topic) {
    m_findings.push_back({offset, std::move(text)});
  } else {
    ++m_dropped[i];
  }
}

void job_checker::take(const job_command& c) {
  // The placement takes the command before the checks do, because end_block() may read its block
  // while handling this same command.
  if (c.lang == language::rtl || c.kind == command_kind::universal_exit) m_placement.take(c, m_page);
  // A problem on encoded_end is not reported here, since hpgl2() has its own finding for a
  // polyline without its ';'.
  if (!c.problem.empty() && c.kind != command_kind::encoded_end) {
    const char* what = c.kind == command_kind::unknown_bytes ? "unreadable bytes: " : "";
    add(topic::reader, c.offset, what + c.problem);
  } else if (c.kind == command_kind::unknown_bytes) {
    add(topic::reader, c.offset, "bytes that are no command of the job's languages");
  }
  framing(c);
  if (c.kind == command_kind::mnemonic) {
    hpgl2(c);
    return;
  }
  rtl(c);
  if ( c.kind == command_kind::encoded_point || c.kind == command_kind::encoded_pen ||
      c.kind == command_kind::encoded_end)
    hpgl2(c);
}

void job_checker::framing(const job_command& c) {
  // Shortcut for long runs of mnemonics. The flag is cleared by a universal exit or a PJL line,
  // the two that can make the next mnemonic matter to the framing again.
  if (m_content_settled && c.kind == command_kind::mnemonic) return;
  if (m_first) {
    m_first = false;
    if (c.kind != command_kind::universal_exit)
      add(topic::framing, c.offset, "the job does not begin with the universal exit ESC%-12345X");
  }
  if (c.kind == command_kind::universal_exit) {
    // Open polygons, blocks and palettes are reported before the section's flags are reset.
    end_page(c.offset, "the universal exit");
    close_rtl(c.offset, "the universal exit");
    ++m_uel_count;
    // These flags describe one section between universal exits. m_job_open is not among them,
    // because @PJL JOB and its @PJL EOJ may stand in different sections.
    m_content_settled = false;
    m_language_entered = false;
    m_language_is_gl2 = false;
    m_reported_no_language = false;
    m_after_uel_other = false;
    return;
  }
  // Remembers the first command of the section that is not an emulation switch. Each universal
  // exit starts this anew, so at finish() it speaks of the last section only.
  if (!is_emulation_switch(c) && !m_after_uel_other) {
    m_after_uel_other = true;
    m_after_uel_offset = c.offset;
  }
  if (c.kind == command_kind::pjl_line) {
    m_content_settled = false;
    const std::string line = upper_text(c.text);
    // A bare @PJL passes, while @PJLX does not: the prefix must be followed by a space or by
    // nothing.
    if (!starts_with(line, "@PJL") || (line.size() > 4 && line[4] != ' ')) {
      add(topic::framing, c.offset, "a line in the PJL part that is not a PJL command");
      return;
    }
    std::string_view rest = std::string_view(line).substr(4);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // Matches whole words only: JOB, "JOB NAME=" and "JOB=" count as JOB, but JOBATTR does not.
    const auto word = [&](std::string_view w) {
      return starts_with(rest, w) && (rest.size() == w.size() || rest[w.size()] == ' ' || rest[w.size()] == '=');
    };
    if (word("JOB")) {
      if (m_job_open)
        add(topic::framing, m_job_offset, "@PJL JOB without @PJL EOJ before the next @PJL JOB at " + offset_text(c.offset));
      m_job_open = true;
      m_job_offset = c.offset;
    } else if (word("EOJ")) {
      if (!m_job_open) add(topic::framing, c.offset, "@PJL EOJ without @PJL JOB before it");
      m_job_open = false;
    } else if (starts_with(rest, "ENTER LANGUAGE")) {
      // Skips the 14 characters of ENTER LANGUAGE, then blanks and equals signs, so "ENTER
      // LANGUAGE = HPGL2" leaves HPGL2.
      std::string_view name = rest.substr(14);
      while (!name.empty() && (name.front() == ' ' || name.front() == '=')) name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      m_language_entered = true;
      m_language_offset = c.offset;
      m_language_is_gl2 = name == "GL2" || name == "HPGL2" || name == "HPGL" || name == "RTL";
    }
    return;
  }
  // Unreadable bytes, emulation switches and ESC E are not content in HP-GL/2 or RTL, so they may
  // come before the language is entered.
  const bool content = c.kind != command_kind::unknown_bytes && !is_emulation_switch(c) &&
                       !(c.kind == command_kind::escape && c.group[0] == 'E' && c.group[1] == 0);
  // Reported once per section. A job without any universal exit is passed over here, as finish()
  // reports that instead.
  if (content && m_uel_count > 0 && !m_reported_no_language) {
    if (!m_language_entered) {
      m_reported_no_language = true;
      add(topic::framing, c.offset, "HP-GL/2 or RTL without @PJL ENTER LANGUAGE before it");
    } else if (!m_language_is_gl2) {
      m_reported_no_language = true;
      add(topic::framing, c.offset,
          "HP-GL/2 or RTL after @PJL ENTER LANGUAGE at " + offset_text(m_language_offset) + " named another language");
    }
  }
  // Until the next UEL or PJL line, another mnemonic changes nothing here.
  m_content_settled = m_after_uel_other && (m_uel_count == 0 || m_reported_no_language || (m_language_entered && m_language_is_gl2));
}

// Tests count, pairing and range from the table in that order and stops at the first fault, so the
// table rules give one finding at most. Only a command that passes them reaches the switch, where
// several parameters can each be reported.
void job_checker::ranges(const job_command& c) {
  const mnemonic_rule* found = find_mnemonic(c.name[0], c.name[1]);
  const std::string_view name(c.name, 2);
  if (found == nullptr) {
    add(topic::unknown, c.offset, "unknown HP-GL/2 mnemonic " + std::string(name));
    return;
  }
  const mnemonic_rule& rule = *found;
  const auto& p = c.params;
  const int n = static_cast<int>(p.size());
  if (!c.continued && (n < rule.min_params || (rule.max_params >= 0 && n > rule.max_params))) {
    add(topic::range, c.offset,
        std::string(name) + " takes " + std::to_string(rule.min_params) +
            (rule.max_params < 0 ? " or more" : " to " + std::to_string(rule.max_params)) + " parameters, not " + std::to_string(n));
    return;
  }
  if (rule.pairs && n % 2 != 0) {
    add(topic::range, c.offset, std::string(name) + " with an odd number of coordinates (" + std::to_string(n) + ")");
    return;
  }
  // Takes a 0-based index and reports it 1-based: bad(0) names parameter 1.
  const auto bad = [&](int i) {
    add(topic::range, c.offset,
        "parameter " + std::to_string(i + 1) + " of " + std::string(name) + " out of range: " + number(p[static_cast<std::size_t>(i)]));
  };
  for (int i = 0; i < n; ++i) {
    if (p[static_cast<std::size_t>(i)] < rule.low || p[static_cast<std::size_t>(i)] > rule.high) {
      bad(i);
      return;
    }
  }
  const auto one_of = [&](double v, std::initializer_list<double> allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
  };
  // The narrower rules of single commands.
  switch (c.code()) {
    case mnemonic_code("RO"):
      if (n == 1 && !one_of(p[0], {0, 90, 180, 270})) bad(0);
      break;
    case mnemonic_code("WU"):
    case mnemonic_code("TR"):
      if (n == 1 && !one_of(p[0], {0, 1})) bad(0);
      break;
    case mnemonic_code("FT"):
      if (n >= 1 && !one_of(p[0], {1, 2, 3, 4, 10, 11, 21, 22})) bad(0);
      break;
    case mnemonic_code("LT"):
      // Accepts -8 to 8 and, outside that range, 99 alone: LT99 passes and LT9 is reported.
      if (n >= 1 && (p[0] < -8 || p[0] > 8) && p[0] != 99) bad(0);
      if (n >= 2 && p[1] <= 0) bad(1);
      if (n >= 3 && !one_of(p[2], {0, 1})) bad(2);
      break;
    case mnemonic_code("UL"):
      if (n >= 1 && (p[0] < 1 || p[0] > 8)) bad(0);
      break;
    case mnemonic_code("SC"):
      // A wrong count is reported through the last parameter, so SC with six values names
      // parameter 6. With no parameters the count is allowed, so the index never becomes -1.
      if (!one_of(n, {0, 4, 5, 7})) bad(n - 1);
      if (n >= 5 && !one_of(p[4], {0, 1, 2})) bad(4);
      break;
    case mnemonic_code("IP"):
    case mnemonic_code("IR"):
      if (n == 3) bad(2);
      break;
    case mnemonic_code("LA"):
      // Walks kind and value pairs; a last kind without a value is not looked at. LA1,5 reports
      // parameter 2, because kind 1 takes values from 1 to 4.
      for (int i = 0; i + 1 < n; i += 2) {
        const double kind = p[static_cast<std::size_t>(i)], v = p[static_cast<std::size_t>(i + 1)];
        if (!one_of(kind, {1, 2, 3})) bad(i);
        else if ((kind == 1 && (v < 1 || v > 4)) || (kind == 2 && (v < 1 || v > 6)) || (kind == 3 && v < 1)) bad(i + 1);
      }
      break;
    case mnemonic_code("PC"):
      if (n >= 1 && p[0] < 0) bad(0);
      break;
    case mnemonic_code("PW"):
      if (n >= 2 && p[1] < 0) bad(1);
      break;
    case mnemonic_code("MC"):
      if (n >= 1 && !one_of(p[0], {0, 1})) bad(0);
      break;
    default:
      break;
  }
}

// The box of user units whose points surely lie on the page, so that most
// points need no mapping into the frame. The mapping is monotone along each
// axis (every step is a correctly rounded operation), so when both corners of
// a box pass the full test, every point inside it does. The corners come
// from the inverse mapping, pulled in a little; a box whose corners fail is
// left empty and every point takes the full test.
void job_checker::page_changed() {
  // Coarse user units widen the tolerance by half a unit: if the larger of the two is 10, it
  // becomes 1.5 + 5 = 6.5 plotter units.
  m_tolerance = page_tolerance + std::max(m_page.units_x(), m_page.units_y()) / 2;
  // Starts with an empty box, lower bound above upper, so every early return below sends all
  // points to the full test.
  m_sure_x[0] = m_sure_y[0] = 1;
  m_sure_x[1] = m_sure_y[1] = 0;
  if (!m_page.has_page()) return;
  const double right = m_page.frame_width() + m_tolerance, top = m_page.frame_height() + m_tolerance;
  const frame_point a = m_page.to_user(-m_tolerance, -m_tolerance);
  const frame_point b = m_page.to_user(right, top);
  // An axis may run backwards after scaling, so the mapped corners are put in order first.
  double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  // The margin grows with the coordinates, with a fixed part for boxes near zero: for x from 0 to
  // 10000 it is about 0.00001 units.
  const double mx = 1e-9 * (std::fabs(x0) + std::fabs(x1)) + 1e-9, my = 1e-9 * (std::fabs(y0) + std::fabs(y1)) + 1e-9;
  x0 += mx;
  x1 -= mx;
  y0 += my;
  y1 -= my;
  // Written as a negation so that a NaN corner also leaves the box empty.
  if (!(x0 <= x1 && y0 <= y1)) return;
  const frame_point low = m_page.to_frame(x0, y0), high = m_page.to_frame(x1, y1);
  if (m_page.on_page(low, m_tolerance) && m_page.on_page(high, m_tolerance)) {
    m_sure_x[0] = x0;
    m_sure_x[1] = x1;
    m_sure_y[0] = y0;
    m_sure_y[1] = y1;
  }
}

void job_checker::drawn_point(const job_command& c, double ux, double uy) {
  if (surely_on_page(ux, uy)) return;
  if (!m_page.has_page()) return;
  const frame_point f = m_page.to_frame(ux, uy);
  if (m_page.on_page(f, m_tolerance)) return;
  // Only the first stray point is remembered, the others are counted; end_page() turns them into a
  // single finding.
  if (m_off_page++ == 0) {
    m_off_page_first = c.offset;
    m_off_x = ux;
    m_off_y = uy;
  }
}

void job_checker::hpgl2(const job_command& c) {
  // With a block open, RTL mode is not reported as well, so one command does not give two findings
  // for the same cause.
  if (m_block_open) {
    add(topic::raster, c.offset, "HP-GL/2 inside the raster block started at " + offset_text(m_block_offset));
  } else if (m_rtl_mode && c.kind == command_kind::mnemonic) {
    add(topic::raster, c.offset, "HP-GL/2 in RTL mode, without ESC%0B before it");
  }
  if (c.kind == command_kind::encoded_end) {
    if (!c.terminated) add(topic::encoded, c.offset, "encoded polyline without its ';'");
    return;
  }
  if (c.kind == command_kind::encoded_pen) {
    m_pens.apply(c);
    if (!m_pens.defined(c.params[0]))
      add(topic::pen, c.offset, "pen " + number(c.params[0]) + " is selected, but no NP or PC defined it");
    return;
  }
  if (c.kind == command_kind::encoded_point) {
    // Inside a polygon a move with the pen up still sets a vertex, so its ends are tested too.
    if (!c.pen_up || m_polygon_open) {
      drawn_point(c, c.x0, c.y0);
      drawn_point(c, c.x, c.y);
    }
    return;
  }
  const auto& p = c.params;
  const int code = c.code();
  // Shortcut for the bulk of a drawing. The table must hold these four mnemonics, because the
  // lookup below is dereferenced untested; ranges() runs only to word a fault that within_rule()
  // saw.
  if (code == mnemonic_code("PA") || code == mnemonic_code("PD") || code == mnemonic_code("PU") || code == mnemonic_code("PR")) {
    // Coordinate lists have no narrower rules, and set up neither the page nor the pens.
    if (!within_rule(c, *find_mnemonic(c.name[0], c.name[1]))) ranges(c);
    if (!c.pen_up || m_polygon_open) {
      // Later pieces of a list begin where the piece before ended, so only the first one tests its
      // starting point.
      if (!c.continued && !p.empty() && !surely_on_page(c.x0, c.y0)) drawn_point(c, c.x0, c.y0);
      for_each_point(c, [&](double x, double y) {
        if (!surely_on_page(x, y)) drawn_point(c, x, y);
      });
    }
    return;
  }
  ranges(c);
  // The tolerance and the sure box must follow a new page set-up at once, or later points would be
  // judged against the old page.
  if (m_page.apply(c)) page_changed();
  m_pens.apply(c);
  switch (code) {
    case mnemonic_code("SP"):
      if (!p.empty() && !m_pens.defined(p[0])) add(topic::pen, c.offset, "pen " + number(p[0]) + " is selected, but no NP or PC defined it");
      break;
    case mnemonic_code("PM"): {
      // PM without a parameter means PM0. PM1 in an open polygon takes none of the branches and
      // leaves it open until PM2.
      const double mode = p.empty() ? 0 : p[0];
      if (mode == 0) {
        if (m_polygon_open)
          add(topic::polygon, m_polygon_offset, "polygon not closed with PM2 before the next PM0 at " + offset_text(c.offset));
        m_polygon_open = true;
        m_polygon_offset = c.offset;
      } else if (!m_polygon_open) {
        add(topic::polygon, c.offset, "PM" + number(mode) + " without PM0 before it");
      } else if (mode == 2) {
        m_polygon_open = false;
      }
      break;
    }
    case mnemonic_code("PG"):
      end_page(c.offset, "PG");
      break;
    case mnemonic_code("CI"):
      if (!p.empty()) {
        // Tests two opposite corners of the square around the circle: centre 100,100 with radius
        // 50 gives 50,50 and 150,150. The sign of the radius does not matter.
        const double r = std::fabs(p[0]);
        drawn_point(c, c.x - r, c.y - r);
        drawn_point(c, c.x + r, c.y + r);
      }
      break;
    case mnemonic_code("AA"):
    case mnemonic_code("AR"):
      if (p.size() >= 3) drawn_point(c, c.x, c.y);
      break;
    case mnemonic_code("EA"):
    case mnemonic_code("RA"):
      if (p.size() >= 2) {
        drawn_point(c, c.x0, c.y0);
        drawn_point(c, p[0], p[1]);
      }
      break;
    case mnemonic_code("ER"):
    case mnemonic_code("RR"):
      // Here the parameters are relative to the pen, unlike EA and RA: from 100,200 a size of
      // 50,50 puts the far corner at 150,250.
      if (p.size() >= 2) {
        drawn_point(c, c.x0, c.y0);
        drawn_point(c, c.x0 + p[0], c.y0 + p[1]);
      }
      break;
    default:
      break;
  }
}

void job_checker::end_page(std::uint64_t offset, const char* why) {
  // Clearing the flag after the report keeps the next end of page from naming the same polygon
  // again.
  if (m_polygon_open) {
    add(topic::polygon, m_polygon_offset, std::string("polygon not closed with PM2 before ") + why + " at " + offset_text(offset));
    m_polygon_open = false;
  }
  if (m_off_page > 0) {
    add(topic::off_page, m_off_page_first,
        std::to_string(m_off_page) + (m_off_page == 1 ? " point lies" : " points lie") +
            " outside the page that PS and IP set, the first at " + number(m_off_x) + "," + number(m_off_y));
    m_off_page = 0;
  }
}

void job_checker::end_block(std::uint64_t offset, const char* why) {
  if (!m_block_open) return;
  m_block_open = false;
  // why is null when the block ended properly or the caller has already reported the missing end;
  // the row count and the placement are still checked.
  if (why != nullptr)
    add(topic::raster, m_block_offset, std::string("raster block without its end ESC*rC before ") + why + " at " + offset_text(offset));
  if (m_rows != m_announced_rows)
    add(topic::raster, m_block_offset,
        "raster block with " + std::to_string(m_rows) + " rows, where ESC*r#T announced " + std::to_string(m_announced_rows));
  // The block's rectangle on the sheet, with the rows it announced or sent, whichever is more.
  const raster_block& b = m_placement.block();
  if (!m_page.has_page() || b.width <= 0) return;
  const double rows = static_cast<double>(std::max<std::int64_t>(m_rows, b.height));
  // Each far edge is the start plus the size of one pixel or row times their number: from 100,
  // with 500 pixels of 2 units, the block reaches 1100 across.
  const double a1 = b.a0 + b.column * static_cast<double>(b.width), f1 = b.f0 + b.row * rows;
  // Allows one pixel or row beyond the usual tolerance: with a tolerance of 2 and a size of 2 the
  // slack is 4, so 1100 still fits a sheet 1097 wide.
  const double slack = m_tolerance + std::max(b.column, b.row);
  const bool inside = b.a0 >= -slack && b.f0 >= -slack && a1 <= m_page.sheet_width() + slack && f1 <= m_page.sheet_length() + slack;
  if (!inside)
    add(topic::raster, m_block_offset,
        "raster block reaches beyond the sheet: it covers " + number(b.a0) + " to " + number(a1) + " across and " + number(b.f0) + " to " +
            number(f1) + " along, the sheet " + number(m_page.sheet_width()) + " by " + number(m_page.sheet_length()) + " plotter units");
}

// Values of RTL commands the published rules do not allow.
void job_checker::rtl_values(const job_command& c) {
  if (c.kind == command_kind::payload && c.is_escape("*v", 'W')) {
    // The span looks into c.text without copying, so it is good only for this call; the reader
    // reuses that buffer.
    const std::string why =
        image_configuration_fault(c.declared, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()));
    if (!why.empty()) add(topic::raster, c.offset, "configure image data ESC*v#W refused: " + why + "; the configuration in effect stays");
    return;
  }
  if (c.kind != command_kind::escape || c.group[0] != '*' || c.group[1] != 't') return;
  for (const escape_part& part : c.parts) {
    // Lower-case letters combine values in one sequence, so both cases are folded: ESC*t500h0V is
    // reported for its height only.
    const char l = part.letter >= 'a' ? static_cast<char>(part.letter - 32) : part.letter;
    if ((l == 'H' || l == 'V') && part.has_value && part.value <= 0)
      add(topic::raster, c.offset,
          std::string("destination ") + (l == 'H' ? "width ESC*t#H" : "height ESC*t#V") + " of " + number(part.value) +
              " decipoints: a destination size must be positive");
  }
}

void job_checker::close_rtl(std::uint64_t offset, const char* why) {
  end_block(offset, why);
  if (m_palette_depth > 0)
    add(topic::raster, m_push_offset, std::string("palette pushed with ESC*p0P and not popped before ") + why + " at " + offset_text(offset));
  m_palette_depth = 0;
  m_rtl_mode = false;
}

void job_checker::rtl(const job_command& c) {
  if (c.kind == command_kind::raster_row) {
    if (!m_block_open) {
      add(topic::raster, c.offset, "raster row outside a raster block");
    }
    // An empty row is accepted whatever the plane length, and a row with a reader problem was
    // already reported by take().
    if (c.plane_length == 0) {
      add(topic::raster, c.offset, "raster row before the source width ESC*r#S");
    } else if (c.decoded_length != c.plane_length && c.decoded_length != 0 && c.problem.empty()) {
      add(topic::raster, c.offset,
          "row " + std::to_string(m_rows + 1) + ", plane " + std::to_string(c.plane + 1) + " decodes to " + std::to_string(c.decoded_length) +
              " bytes, its plane length is " + std::to_string(c.plane_length));
    }
    // Only the last plane completes a row, so three planes count as one. The first row of a block
    // sets the plane number the later ones must match.
    if (c.last_plane) {
      ++m_rows;
      const int planes = c.plane + 1;
      if (m_rows == 1) {
        m_first_row_planes = planes;
      } else if (planes != m_first_row_planes) {
        add(topic::raster, c.offset,
            "row " + std::to_string(m_rows) + " has " + std::to_string(planes) + " planes, the first row " + std::to_string(m_first_row_planes));
      }
    }
    return;
  }
  if (c.kind != command_kind::escape && c.kind != command_kind::payload) return;
  rtl_values(c);
  if (c.group[0] == '%' && c.group[1] == 0 && !c.parts.empty()) {
    const char l = c.parts.back().letter;
    m_reported_no_rtl = false;
    if (l == 'A') {
      // Off-page points are not reported here, because a change of language does not end the page.
      if (m_polygon_open) add(topic::polygon, m_polygon_offset, "polygon not closed with PM2 before RTL at " + offset_text(c.offset));
      m_polygon_open = false;
      m_rtl_mode = true;
    } else if (l == 'B') {
      close_rtl(c.offset, "ESC%0B");
    }
    return;
  }
  if (c.group[0] == 'E' && c.group[1] == 0) {
    close_rtl(c.offset, "ESC E");
    return;
  }
  // The command is still followed below, so blocks and palettes are tracked even without the
  // language switch.
  if ((c.group[0] == '*' || c.group[0] == '&') && !m_rtl_mode && !m_reported_no_rtl) {
    m_reported_no_rtl = true;  // once until the next change of language
    add(topic::raster, c.offset, "RTL command without ESC%1A before it");
  }
  if (c.group[0] != '*') return;
  for (const escape_part& part : c.parts) {
    const char l = part.letter;
    if (c.group[1] == 'r') {
      // Parts are handled in order, so ESC*r300t1A announces 300 rows before it opens the block.
      // The number stays in effect for later blocks until another T.
      if (l == 'T' || l == 't') m_announced_rows = to_int64(part.value);
      if (l == 'A') {
        if (m_block_open) {
          add(topic::raster, m_block_offset, "raster block without its end ESC*rC before the next start at " + offset_text(c.offset));
          end_block(c.offset, nullptr);
        }
        m_block_open = true;
        m_block_offset = c.offset;
        m_rows = 0;
      }
      if (l == 'C' || l == 'B') {
        if (!m_block_open) {
          add(topic::raster, c.offset, "end of raster graphics without a raster block");
        } else {
          end_block(c.offset, nullptr);
        }
      }
    } else if (c.group[1] == 'p' && l == 'P') {
      if (part.value == 0) {
        // Only the outermost push records its offset; close_rtl() reports that one, however many
        // are left open.
        if (m_palette_depth++ == 0) m_push_offset = c.offset;
      } else if (part.value == 1) {
        if (m_palette_depth == 0) {
          add(topic::raster, c.offset, "palette popped with ESC*p1P without a push before it");
        } else {
          --m_palette_depth;
        }
      }
    }
  }
}

void job_checker::finish(std::uint64_t job_length) {
  end_page(job_length, "the end of the job");
  close_rtl(job_length, "the end of the job");
  // No command arrived at all. The next test leaves this case out, so an empty job is not also
  // blamed for its missing universal exit.
  if (m_first) add(topic::framing, 0, "the job is empty");
  if (m_uel_count == 0 && !m_first) {
    add(topic::framing, job_length, "the job has no universal exit ESC%-12345X");
  } else if (m_after_uel_other) {
    add(topic::framing, m_after_uel_offset, "only the final emulation switch may follow the last universal exit");
  }
  if (m_job_open) add(topic::framing, m_job_offset, "@PJL JOB without @PJL EOJ");
  // Appended directly, since add() would drop them: their topics are already full. At the job's
  // end offset they sort below the findings they sum up.
  for (std::size_t i = 0; i < m_dropped.size(); ++i) {
    if (m_dropped[i] != 0) m_findings.push_back({job_length, "and " + std::to_string(m_dropped[i]) + " more findings like the ones above"});
  }
  // Findings on open jobs, polygons and blocks are added late with an early offset; sorting
  // restores the order of the job, and equal offsets keep the order in which they were found.
  std::stable_sort(m_findings.begin(), m_findings.end(), [](const finding& a, const finding& b) { return a.offset < b.offset; });
}

}  // namespace tvk3::inspect
