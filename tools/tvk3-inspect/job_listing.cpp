// The job listing: see job_listing.h.
#include "job_listing.h"

#include "numbers.h"

#include <array>
#include <string_view>

#include "hpgl2_vocabulary.h"

namespace tvk3::inspect {
namespace {

// The column after the offset: the tag with the blanks around it.
struct language_tag {
  // Repeated here only so that the check below can compare it with the entry's position;
  // begin_line never reads it.
  language lang;
  std::string_view tag;
};
// Entries stand in the order of the enum's values, because begin_line uses the language as the
// index.
inline constexpr std::array<language_tag, 7> language_tags = {{
    {language::uel, "  UEL    "},
    {language::pjl, "  PJL    "},
    {language::printer, "  PRN    "},
    {language::media, "  MEDIA  "},
    {language::hpgl2, "  GL2    "},
    {language::rtl, "  RTL    "},
    {language::data, "  DATA   "},
}};
// The table is indexed by the language itself; every column is as wide.
constexpr std::size_t tag_width = 9;
// Reordering the enum or the table, or a tag that is not 9 characters long, stops the build here
// instead of misaligning the listing.
static_assert([] {
  for (std::size_t i = 0; i < language_tags.size(); ++i)
    if (language_tags[i].lang != static_cast<language>(i) || language_tags[i].tag.size() != tag_width) return false;
  return true;
}());

// What an RTL escape sets, by its group and the upper-case letter of a part.
struct escape_meaning_entry {
  std::string_view group;
  // Zero marks a sequence that has no parts, such as ESC E.
  char letter;
  std::string_view meaning;
};
// A linear search finds entries by group and letter together, since one letter means different
// things in different groups: 'A' starts raster graphics in "*r" but sets a colour component in
// "*v". A new entry needs the array size raised too.
inline constexpr std::array<escape_meaning_entry, 31> escape_meanings = {{
    {"%", 'X', "universal exit"},
    {"%", 'A', "enter RTL (1: at the pen position)"},
    {"%", 'B', "enter HP-GL/2 (0: at the previous pen position)"},
    {"E", 0, "reset"},
    {"*r", 'S', "source width in pixels"},
    {"*r", 'T', "source height in rows"},
    {"*r", 'A', "start raster graphics (3: scaled, at the current position)"},
    {"*r", 'C', "end raster graphics"},
    {"*r", 'B', "end raster graphics"},
    {"*r", 'U', "number of planes"},
    {"*r", 'F', "raster orientation"},
    {"*t", 'H', "destination width in decipoints"},
    {"*t", 'V', "destination height in decipoints"},
    {"*t", 'R', "resolution in dots per inch"},
    {"*b", 'M', "compression method (0 none, 1 run-length, 2 PackBits, 3 delta row)"},
    {"*b", 'Y', "skip rows"},
    {"*p", 'P', "palette (0: push, 1: pop)"},
    {"*p", 'X', "horizontal position"},
    {"*p", 'Y', "vertical position"},
    {"*v", 'N', "source transparency (0: transparent, 1: opaque)"},
    {"*v", 'O', "pattern transparency (0: transparent, 1: opaque)"},
    {"*v", 'A', "first colour component"},
    {"*v", 'B', "second colour component"},
    {"*v", 'C', "third colour component"},
    {"*v", 'I', "assign the colour to an index"},
    {"*v", 'W', "configure image data"},
    {"*v", 'S', "foreground colour"},
    {"*l", 'O', "logical operation"},
    {"&a", 'N', "negative motion (0: allowed)"},
    {"*g", 'W', "configure raster data"},
    {"*c", 'P', "fill rectangle"},
}};

// Combined sequences write every part but the last in lower case, while the table has upper case
// only. Characters outside a to z pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

constexpr char hex_digits[] = "0123456789ABCDEF";

// Words the pixel format from the configuration bytes. With colour space 0, encoding 3 and 24 bits
// it gives "RGB, direct by pixel (contone), 24 bits per pixel"; with encoding 0 and 4 planes,
// "RGB, indexed by plane, 4 planes".
std::string pixel_format(const raster_setup& r) {
  if (!r.configured) return "1 bit per pixel" + std::string(r.planes > 0 ? ", " + std::to_string(r.planes) + " planes" : "");
  static constexpr std::array<std::string_view, 4> encodings = {"indexed by plane", "indexed by pixel", "direct by plane", "direct by pixel"};
  static constexpr std::array<std::string_view, 3> spaces = {"RGB", "CMY", "colour space 2"};
  const int space = r.config[0], encoding = r.config[1];
  // A value past the end of a name table is written as its number, which also keeps the index
  // inside the array.
  std::string s = space < 3 ? std::string(spaces[static_cast<std::size_t>(space)]) : "colour space " + std::to_string(space);
  s += ", ";
  s += encoding < 4 ? std::string(encodings[static_cast<std::size_t>(encoding)]) : "encoding " + std::to_string(encoding);
  if (encoding == 3) s += " (contone), " + std::to_string(r.bits_per_plane_pixel) + " bits per pixel";
  if (encoding == 1) s += " (contone), " + std::to_string(r.bits_per_plane_pixel) + " bits per index";
  if (encoding == 0 || encoding == 2) s += ", " + std::to_string(r.planes) + " planes";
  return s;
}

}  // namespace

// The buffer is held by reference, so it must outlive the listing.
job_listing::job_listing(output_buffer& out, bool every_row) : m_out(out), m_every_row(every_row) {}

void job_listing::begin_line(std::uint64_t offset, language lang) {
  m_out.padded(offset, 8);
  const auto i = static_cast<std::size_t>(lang);
  if (i < language_tags.size()) {
    // Only a pointer is passed, and the length is the template argument; that is why each tag must
    // have exactly tag_width characters.
    m_out.put_exact<tag_width>(language_tags[i].tag.data());
  } else {
    m_out.put("    ");
  }
}

// Either part is left out when empty, so a plain command ends with just the newline, and a line
// can carry both a meaning and a problem.
void job_listing::end_line(std::string_view meaning, std::string_view problem) {
  if (!meaning.empty()) {
    m_out.put("   ; ");
    m_out.put(meaning);
  }
  if (!problem.empty()) {
    m_out.put("   !! ");
    m_out.put(problem);
  }
  m_out.put('\n');
}

// Text with control bytes and bytes above 127 written by name or in hex.
void job_listing::put_text(std::string_view text) {
  for (char ch : text) {
    // A plain char may be negative for bytes above 127, which would break both the comparisons and
    // the index into hex_digits.
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x1B) {
      m_out.put("<ESC>");
    } else if (b == 0x12) {
      m_out.put("<DC2>");
    } else if (b < 0x20 || b >= 0x7F) {
      // Byte 0xE9 gives "<E9>": 0xE9 >> 4 is 14, the digit E, and 0xE9 & 15 is 9. DEL (0x7F) is
      // written this way as well.
      m_out.put("<");
      m_out.put(hex_digits[b >> 4]);
      m_out.put(hex_digits[b & 15]);
      m_out.put(">");
    } else {
      m_out.put(ch);
    }
  }
}

void job_listing::put_escape(const job_command& c) {
  m_out.put("ESC");
  // The group has zero, one or two characters and is padded with zeros, so its length follows from
  // the first zero.
  put_text(std::string_view(c.group, c.group[1] != 0 ? 2 : (c.group[0] != 0 ? 1 : 0)));
  // Letters keep the case they have in the job, and a part without digits shows its letter alone,
  // so a missing value is not mistaken for a written 0.
  for (const escape_part& p : c.parts) {
    if (p.has_value) m_out.number(p.value);
    m_out.put(p.letter);
  }
}

void job_listing::escape_meaning(const job_command& c, std::string& meaning) const {
  const std::string_view group(c.group, c.group[1] != 0 ? 2 : (c.group[0] != 0 ? 1 : 0));
  meaning.clear();
  if (c.parts.empty()) {
    for (const escape_meaning_entry& e : escape_meanings) {
      if (e.group == group && e.letter == 0) {
        meaning = e.meaning;
        return;
      }
    }
    return;
  }
  // The meanings of all known parts are joined in order: "*r" with the parts 1024s and 768T gives
  // "source width in pixels, source height in rows". Unknown parts add nothing, so the result may
  // be empty.
  for (const escape_part& p : c.parts) {
    for (const escape_meaning_entry& e : escape_meanings) {
      if (e.group == group && e.letter == upper(p.letter)) {
        if (!meaning.empty()) meaning += ", ";
        meaning += e.meaning;
      }
    }
  }
}

// Writes the summary line of the open block and closes it; without an open block it does nothing,
// so callers need not check.
void job_listing::flush_rows() {
  if (!m_rows_open) return;
  m_rows_open = false;
  begin_line(m_rows_offset, language::rtl);
  std::string line = "raster rows: " + std::to_string(m_rows) + " rows";
  if (m_rows_setup.height != 0) line += " (" + std::to_string(m_rows_setup.height) + " announced)";
  line += ", " + std::to_string(m_rows_setup.width) + " pixels wide, " + pixel_format(m_rows_setup);
  if (m_destination_width > 0 || m_destination_height > 0) {
    char size[96];
    // %g writes at most 13 characters per value, so the text fits the buffer. It keeps six
    // significant digits.
    std::snprintf(size, sizeof size, ", to %g x %g decipoints", m_destination_width, m_destination_height);
    line += size;
  }
  if (m_resolution > 0) line += " at " + std::to_string(to_int64(m_resolution)) + " dpi";
  line += ", palette: " + (m_palette_entries == 0 ? std::string("none") : std::to_string(m_palette_entries) + (m_palette_entries == 1 ? " entry" : " entries"));
  line += ", " + std::to_string(m_planes_seen) + " planes, " + std::to_string(m_bytes) + " bytes (" + std::to_string(m_decoded) + " decoded)";
  m_out.put(line);
  // No problem can be lost here, because take never folds a row that has one into the block.
  end_line({}, {});
}

void job_listing::take(const job_command& c, const raster_setup& raster) {
  // A row with a problem gets a line of its own even in the short listing. It ends the open block
  // and is not in its sums; the next good row opens a new one.
  if (c.kind == command_kind::raster_row && !m_every_row && c.problem.empty()) {
    if (!m_rows_open) {
      m_rows_open = true;
      m_rows_offset = c.offset;
      m_rows = m_planes_seen = m_bytes = m_decoded = 0;
    }
    // Kept as a copy, since the command that later closes the block may already have changed the
    // setup passed in. The last row's setup is the one reported.
    m_rows_setup = raster;
    ++m_planes_seen;
    m_bytes += c.declared;
    m_decoded += c.decoded_length;
    // A row counts once its last plane arrives: 100 rows of 3 planes give 300 planes seen and 100
    // rows.
    if (c.last_plane) ++m_rows;
    return;
  }
  // This must come before anything of the new command is written or recorded, so that lines stay
  // in offset order and the summary shows the size and palette that applied to its rows.
  if (m_rows_open) flush_rows();
  begin_line(c.offset, c.lang);
  // What the command sets: a constant text, or one built in m_meaning.
  std::string_view meaning;
  // The view must stay valid until end_line, so texts built in a case go into the member m_meaning
  // and not into a local string.
  switch (c.kind) {
    case command_kind::universal_exit:
      m_out.put("ESC%-12345X");
      meaning = "universal exit";
      // Lines before the exit must not influence how the next PJL section is read.
      m_pjl_before.clear();
      m_pjl_before_that.clear();
      break;
    case command_kind::pjl_line:
      put_text(c.text);
      // The lookup gets the two preceding lines as context, so it has to run before they are
      // shifted below.
      m_meaning = m_meanings.pjl(c.text, m_pjl_before, m_pjl_before_that);
      meaning = m_meaning;
      // After lines A and B, line C leaves B as the older one and C as the newer. The swap hands
      // the oldest string over to be overwritten, which saves a copy.
      std::swap(m_pjl_before_that, m_pjl_before);
      m_pjl_before.assign(c.text);
      break;
    case command_kind::printer_command:
      m_out.put("ESC DC2 ");
      put_text(c.text);
      m_out.put(" ESC SP");
      m_meaning = m_meanings.printer(c.text);
      meaning = m_meaning;
      break;
    case command_kind::mnemonic: {
      m_out.put(std::string_view(c.name, 2));
      // The reader splits long coordinate lists into pieces of 512 numbers. A PD with 1200 numbers
      // gives three lines of 512, 512 and 176, the last two marked.
      if (c.continued) m_out.put(" (continued)");
      if ((!c.params.empty() && c.lang != language::media) || !c.text.empty()) m_out.put(' ');
      for (std::size_t i = 0; i < c.params.size(); ++i) {
        if (i != 0) m_out.put(',');
        m_out.number(c.params[i]);
      }
      if (!c.text.empty()) {
        m_out.put('"');
        put_text(c.text);
        m_out.put('"');
      }
      if (c.seven_bit) m_out.put("7 (7-bit numbers)");
      if (c.terminated && c.text.empty()) m_out.put(';');
      if (c.lang == language::media) {
        std::string& text = m_scratch;
        // The lookup takes text, so the command is rebuilt in one fixed form whatever blanks or
        // terminator the job used: parameters 12 and 3 give "MS12,3;".
        text = "MS";
        for (std::size_t i = 0; i < c.params.size(); ++i) {
          if (i != 0) text += ',';
          char digits[32];
          const auto r = std::to_chars(digits, digits + sizeof digits, to_int64(c.params[i]));
          text.append(digits, r.ptr);
        }
        text += ';';
        m_meaning = m_meanings.media(text);
        meaning = m_meaning;
      } else if (const mnemonic_rule* rule = find_mnemonic(c.name[0], c.name[1])) {
        meaning = rule->meaning;
      }
      break;
    }
    case command_kind::encoded_point:
      m_out.put("PE point ");
      // This is the pen position after the point, already scaled and absolute. From 100,50 a
      // relative step of 10,-5 is listed as 110,45.
      m_out.number(c.x);
      m_out.put(',');
      m_out.number(c.y);
      if (c.pen_up) m_out.put(" pen up");
      break;
    case command_kind::encoded_pen:
      m_out.put("PE pen ");
      m_out.number(c.params.empty() ? 0 : c.params[0]);
      break;
    case command_kind::encoded_end:
      m_out.put(c.terminated ? "PE end ;" : "PE end");
      break;
    case command_kind::escape:
      put_escape(c);
      escape_meaning(c, m_meaning);
      meaning = m_meaning;
      break;
    case command_kind::payload:
      put_escape(c);
      m_out.put(" [");
      for (std::size_t i = 0; i < c.text.size() && i < 16; ++i) {
        if (i != 0) m_out.put(' ');
        const auto b = static_cast<unsigned char>(c.text[i]);
        m_out.put(hex_digits[b >> 4]);
        m_out.put(hex_digits[b & 15]);
      }
      // Compared with the declared length, because the reader keeps no more than 64 payload bytes
      // in the text.
      if (c.declared > 16) m_out.put(" ...");
      m_out.put("]");
      escape_meaning(c, m_meaning);
      if (c.group[0] == '*' && c.group[1] == 'v') m_meaning += ": " + pixel_format(raster);
      meaning = m_meaning;
      break;
    case command_kind::raster_row: {
      put_escape(c);
      // Planes are counted from 0 in the command and from 1 in the listing.
      m_meaning = "row plane " + std::to_string(c.plane + 1) + (c.last_plane ? " (last)" : "") + ": " + std::to_string(c.declared) +
                " bytes, method " + std::to_string(c.method) + ", " + std::to_string(c.decoded_length) + " decoded of " +
                std::to_string(c.plane_length);
      meaning = m_meaning;
      break;
    }
    case command_kind::unknown_bytes:
      m_out.put(std::to_string(c.length));
      m_out.put(c.length == 1 ? " byte:" : " bytes:");
      for (std::size_t i = 0; i < c.text.size(); ++i) {
        const auto b = static_cast<unsigned char>(c.text[i]);
        m_out.put(' ');
        m_out.put(hex_digits[b >> 4]);
        m_out.put(hex_digits[b & 15]);
      }
      // The reader keeps at most 16 bytes of a run but counts them all, so a run of 40 shows "40
      // bytes:", 16 of them and the dots.
      if (c.length > c.text.size()) m_out.put(" ...");
      break;
  }
  // Raster state the block line reports.
  if (c.kind == command_kind::escape || c.kind == command_kind::payload) {
    // These values are not part of raster_setup, so the listing follows them itself for
    // flush_rows. They carry over from one block to the next.
    for (const escape_part& p : c.parts) {
      const char l = upper(p.letter);
      if (c.group[0] == '*' && c.group[1] == 't') {
        if (l == 'H') m_destination_width = p.value;
        if (l == 'V') m_destination_height = p.value;
        if (l == 'R') m_resolution = p.value;
      }
      // Counts assignments since the last "*p" sequence with P, not distinct indexes.
      if (c.group[0] == '*' && c.group[1] == 'v' && l == 'I') ++m_palette_entries;
      if (c.group[0] == '*' && c.group[1] == 'p' && l == 'P') m_palette_entries = 0;
    }
    // Zero means not set, and flush_rows then leaves the size or resolution out. ESC E and the
    // switches to RTL or HP-GL/2 lead here.
    if (c.group[0] == 'E' || (c.group[0] == '%')) m_destination_width = m_destination_height = m_resolution = 0;
  }
  end_line(meaning, c.problem);
}

void job_listing::finish() {
  // Rows at the very end of the job have no later command to close their block, so their line
  // would be missing without this call.
  flush_rows();
  m_out.flush();
}

}  // namespace tvk3::inspect
