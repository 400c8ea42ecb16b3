// Meanings of the printer's settings, from the device option tables.
#include "setting_meanings.h"

#include <array>

#include "description/device_option_tables.h"

namespace tvk3::inspect {
namespace {

namespace t = tvk3::tables;

// The tables hold ASCII commands and Japanese labels as UTF-16.
std::string utf8(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t c = s[i];
    // A high surrogate takes the next unit as its low half: D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600. The test of i + 1 keeps the read inside the view.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // The low half is used up here; without this step the loop would encode it again as a
      // character of its own.
      ++i;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ESC DC2 text [ESC] SP becomes text.
std::string printer_text(std::u16string_view command) {
  std::string s = utf8(command);
  if (s.size() >= 2 && s[0] == '\x1B' && s[1] == '\x12') s.erase(0, 2);
  // The SP goes first because the optional ESC stands before it. At most one of each is taken off,
  // and a command without this frame is kept as it is.
  if (!s.empty() && s.back() == ' ') s.pop_back();
  if (!s.empty() && s.back() == '\x1B') s.pop_back();
  return s;
}

struct pjl_setting {
  std::string_view variable;
  std::string_view meaning;
};
// The array size is written out: a new entry needs a higher number, and a number too high leaves
// an entry with an empty name, which matches a SET line that names no variable.
inline constexpr std::array<pjl_setting, 11> pjl_settings = {{
    {"USERCODE", "user code"},
    {"OUTBIN", "output bin"},
    {"FOLD", "fold"},
    {"FOLDWIDTH", "fold width in mm"},
    {"STAMP", "folder stamp"},
    {"PRINTERSTAMP", "printer stamp"},
    {"COPIERSTAMP", "copier stamp"},
    {"COPIERFOLD", "copier fold"},
    {"PUNCH", "punch"},
    {"PUNCHHOLE", "punch holes"},
    {"EDGEFOLD", "edge fold"},
}};

// A command named only when the whole line equals it, so "@PJL JOB" with anything after it does
// not match.
struct pjl_command {
  std::string_view line;
  std::string_view meaning;
};
inline constexpr std::array<pjl_command, 4> pjl_commands = {{
    {"@PJL", "PJL start"},
    {"@PJL JOB", "job start"},
    {"@PJL EOJ", "job end"},
    {"@PJL RESET", "printer reset"},
}};

// Parts of the media source selection (MS-1,43 ... MS-1,46 / MS-1,24).
struct media_part {
  std::string_view text;
  std::string_view meaning;
};
inline constexpr std::array<media_part, 5> media_source_parts = {{
    {"MS-1,43,3;", "media source: roll feed"},
    {"MS-1,43,1;", "media source: sheet feed"},
    {"MS-1,43,5,1;", "media source: roll feed for user-defined and double-length sizes"},
    {"MS-1,25,2;", "media source: roll paper"},
    {"MS-1,25,1;", "media source: tray paper"},
}};

}  // namespace

// Stores the meaning under the key, or joins it with " / " to those already there, each whole
// meaning once. The constructor relies on this, as it can meet the same command for several
// devices and paper types.
void setting_meanings::add(std::unordered_map<std::string, std::string>& map, std::string key, const std::string& meaning) {
  auto [it, inserted] = map.try_emplace(std::move(key), meaning);
  if (inserted) return;
  // The same command under several labels (one per model group layout).
  std::string& known = it->second;
  std::size_t at = 0;
  // A find alone would accept a meaning inside a longer one: "roll size A1" lies within "roll size
  // A1 on plain paper", but " on" follows it instead of " / " or the end, so it still gets added.
  while ((at = known.find(meaning, at)) != std::string::npos) {
    const bool start = at == 0 || known.compare(at - 3, 3, " / ") == 0;
    const bool end = at + meaning.size() == known.size() || known.compare(at + meaning.size(), 3, " / ") == 0;
    if (start && end) return;
    // Goes one byte on, so that the next find cannot return the same place again.
    ++at;
  }
  known += " / " + meaning;
}

setting_meanings::setting_meanings() {
  for (int id = 0; id < t::device_count; ++id) {
    for (const t::option_entry& e : t::output_tray_row(id)) {
      const std::string label = "output tray: " + utf8(e.label);
      // Tray commands that start with ESC are looked up by printer(), the others by pjl() with
      // their CR LF. An entry without a command lands under the empty key of m_trays, which pjl()
      // never asks for.
      if (!e.command.empty() && e.command[0] == u'\x1B') {
        add(m_printer, printer_text(e.command), label);
      } else {
        add(m_trays, utf8(e.command), label);
      }
    }
    for (const t::option_entry& e : t::emulation_row(id)) {
      if (!e.command.empty()) add(m_printer, printer_text(e.command), "emulation: " + utf8(e.label));
    }
    for (const t::size_command& s : t::roll_size_commands(id))
      add(m_printer, printer_text(s.command), "roll size " + utf8(t::size_names[static_cast<std::size_t>(s.size)].name));
    for (const t::size_command& s : t::sheet_size_commands(id))
      add(m_printer, printer_text(s.command),
          "sheet size " + utf8(t::size_names[static_cast<std::size_t>(s.size)].name) +
              (s.orient == t::orientation::portrait ? " portrait" : " landscape"));
  }
  for (const t::media_type_name& type : t::media_type_names) {
    for (const t::size_command& s : t::neo_roll_size_commands(type.type))
      add(m_printer, printer_text(s.command),
          "roll size " + utf8(t::size_names[static_cast<std::size_t>(s.size)].name) + " on " + utf8(type.name) + " paper");
    for (const t::size_command& s : t::neo_sheet_size_commands(type.type))
      add(m_printer, printer_text(s.command),
          "sheet size " + utf8(t::size_names[static_cast<std::size_t>(s.size)].name) +
              (s.orient == t::orientation::portrait ? " portrait" : " landscape") + " on " + utf8(type.name) + " paper");
  }
  // The name shown is the command text from its fifth character on. substr throws
  // std::out_of_range on a text of fewer than four characters, so each command here must be at
  // least that long.
  for (const t::sheet_tray_group& g : t::sheet_tray_groups)
    for (const t::sheet_tray_command_entry& e : g.commands)
      if (!e.command.empty()) add(m_printer, printer_text(e.command), "sheet tray " + printer_text(e.command).substr(4));
  add(m_printer, printer_text(t::language_entry_gl2), "switch to HP-GL/2");
  add(m_printer, printer_text(t::cut_command), "cut the paper");

  add(m_media, utf8(t::roll_standard.on), "a standard roll is loaded");
  add(m_media, utf8(t::roll_standard.off), "no standard roll is loaded");
  add(m_media, utf8(t::mirror.on), "mirror on");
  add(m_media, utf8(t::mirror.off), "mirror off");
  add(m_media, utf8(t::paper_direction.on), "paper direction: landscape first");
  add(m_media, utf8(t::paper_direction.off), "paper direction: portrait first");
  add(m_media, utf8(t::pen_red.on), "pens print red");
  add(m_media, utf8(t::pen_red.off), "pens print black");
  add(m_media, utf8(t::image_red.on), "images print red");
  add(m_media, utf8(t::image_red.off), "images print black");
  // Read with the index of placement_commands, so both must keep the same order, and a fourth
  // command there would need a fourth name here.
  const std::array<const char*, 3> places = {"centre", "right", "left"};
  for (std::size_t i = 0; i < t::placement_commands.size(); ++i)
    add(m_media, utf8(t::placement_commands[i]), std::string("placement of irregular sizes: ") + places[i]);
  add(m_media, utf8(t::job_end_qolve), "job end for the QOLVE emulation");
  for (const media_part& p : media_source_parts) add(m_media, std::string(p.text), std::string(p.meaning));
}

// Tries the fixed commands, the SET variables and the tray commands; a line can have both a
// setting and a tray meaning, joined by "; ". An unknown line gives an empty string.
std::string setting_meanings::pjl(std::string_view line, std::string_view before, std::string_view before_that) const {
  std::string meaning;
  for (const pjl_command& c : pjl_commands)
    if (line == c.line) meaning = c.meaning;
  constexpr std::string_view set = "@PJL SET ";
  if (line.substr(0, set.size()) == set) {
    const std::string_view rest = line.substr(set.size());
    const std::size_t eq = rest.find('=');
    // With no '=' eq is npos: the variable is then all of the rest and no value is added. "@PJL
    // SET FOLDWIDTH=297" gives "fold width in mm: 297".
    const std::string_view variable = rest.substr(0, eq);
    for (const pjl_setting& s : pjl_settings)
      if (variable == s.variable) meaning = std::string(s.meaning) + (eq == std::string_view::npos ? "" : ": " + std::string(rest.substr(eq + 1)));
  }
  // A tray choice: the longest run of the latest lines that is a whole table command.
  const std::string one = std::string(line) + "\r\n";
  const std::string two = std::string(before) + "\r\n" + one;
  const std::string three = std::string(before_that) + "\r\n" + two;
  auto tray = m_trays.end();
  // Longest first: a last line that is also a command by itself must not hide the longer choice it
  // completes. An empty earlier line means there was none.
  if (!before_that.empty()) tray = m_trays.find(three);
  if (tray == m_trays.end() && !before.empty()) tray = m_trays.find(two);
  if (tray == m_trays.end()) tray = m_trays.find(one);
  if (tray != m_trays.end()) meaning += (meaning.empty() ? "" : "; ") + tray->second;
  if (!meaning.empty()) return meaning;
  constexpr std::string_view enter = "@PJL ENTER LANGUAGE=";
  if (line.substr(0, enter.size()) == enter) return "language: " + std::string(line.substr(enter.size()));
  return {};
}

std::string setting_meanings::printer(std::string_view text) const {
  if (auto it = m_printer.find(std::string(text)); it != m_printer.end()) return it->second;
  // Custom sizes: ?5W,L,R (fixed) and ?5a,b,T (free).
  if (text.size() > 4 && text.substr(0, 2) == "?5") {
    const char kind = text.back();
    // Cuts off "?5" in front and the comma and kind letter at the end: "?5297,420,T" gives
    // "297,420". The size test above makes sure that something is left between them.
    const std::string_view numbers = text.substr(2, text.size() - 4);
    if (kind == 'R') return "fixed custom size " + std::string(numbers);
    if (kind == 'T') return "free custom size " + std::string(numbers);
  }
  return {};
}

// Looks for the whole command in the table first; only then are the commands that carry a number
// matched by their start.
std::string setting_meanings::media(std::string_view text) const {
  if (auto it = m_media.find(std::string(text)); it != m_media.end()) return it->second;
  struct numbered {
    std::u16string_view before;
    const char* meaning;
  };
  const std::array<numbered, 4> margins = {{{t::margin_top.before, "top margin"},
                                            {t::margin_bottom.before, "bottom margin"},
                                            {t::margin_left.before, "left margin"},
                                            {t::margin_right.before, "right margin"}}};
  for (const numbered& m : margins) {
    const std::string before = utf8(m.before);
    // Takes off the known start and the closing ';', which leaves the number.
    if (text.substr(0, before.size()) == before) return std::string(m.meaning) + " " + std::string(text.substr(before.size(), text.size() - before.size() - 1));
  }
  // The prefix has eight characters and the ';' one: "MS-1,46,2;" is ten long, so substr(8, 1)
  // leaves "2".
  if (text.substr(0, 8) == "MS-1,46,") return "media source: roll " + std::string(text.substr(8, text.size() - 9));
  if (text.substr(0, 8) == "MS-1,24,") return "media source: tray " + std::string(text.substr(8, text.size() - 9));
  return {};
}

}  // namespace tvk3::inspect
