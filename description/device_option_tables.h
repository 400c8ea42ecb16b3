// Device option tables: the printer commands that depend on the model group
// (Device_ID 0..14) and the Japanese labels under which the dialogs offer them.
// Everything here is constant data built at compile time; it may be read from
// any thread. Views handed out point into static storage and never dangle.
//
// How the job header and trailer use the tables:
//
//   // Output tray and emulation after the job (labels fill the dialog lists,
//   // the list position is OutTrayMode / EndEmuMode).
//   if (const option_entry* tray = output_tray_entry(device_id, out_tray_mode))
//     write(tray->command);
//   if (const option_entry* emu = emulation_entry(device_id, end_emu_mode);
//       emu != nullptr && emu->label == qolve_label)
//     write(job_end_qolve);
//
//   // Media source, sheet tray, then the size command of a roll source.
//   write(media_source(irregular, device_id, source_index));   // empty: nothing
//   if (!can_do_neo) write(sheet_tray_command(device_id, source_index));
//   std::span<const size_command> sizes;
//   if (can_do_neo) {
//     if (auto type = neo_media_type(source_index)) sizes = neo_roll_size_commands(*type);
//   } else {
//     sizes = roll_size_commands(device_id);
//   }
//   for (const size_command& size : sizes)
//     if (size.matches(size_name)) write(size.command);
//
// The size lists are already in the order in which the sizes are tested, and
// hold only the sizes the group has a command for. Sheet sources work the same
// way with sheet_size_commands / neo_sheet_size_commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace tvk3::tables {

// ---------------------------------------------------------------------------
// Compile-time text

// A wide string assembled at compile time. Tables keep views into static
// instances of it; `length` units of `units` are the text.
template <std::size_t Capacity>
struct fixed_text {
  std::array<char16_t, Capacity> units{};
  std::size_t length = 0;

  constexpr std::u16string_view view() const { return {units.data(), length}; }

  constexpr void append(std::u16string_view part) {
    if (part.size() > Capacity - length) throw "fixed_text: capacity exceeded";
    for (char16_t unit : part) units[length++] = unit;
  }

  constexpr void append_decimal(unsigned value) {
    char16_t digits[10]{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count != 0) append({&digits[--count], 1});
  }
};

// Control characters, as character arrays so that cat() can size its result.
inline constexpr char16_t esc[] = u"\x1B";    // ESC, 0x1B: starts an escape sequence
inline constexpr char16_t dc2[] = u"\x12";    // DC2, 0x12: follows ESC in printer commands
inline constexpr char16_t sp[] = u" ";        // SP, 0x20: closes printer commands
inline constexpr char16_t dq[] = u"\"";       // DQ, 0x22: quotes PJL string values
inline constexpr char16_t cr_lf[] = u"\r\n";  // CR LF: ends every PJL line

// Concatenates string literals and control characters into a text of exactly
// their combined length. Spelling commands this way keeps every hex escape in
// the five constants above.
template <std::size_t... N>
consteval auto cat(const char16_t (&... parts)[N]) {
  fixed_text<(N + ... + 0) - sizeof...(N)> out;
  (out.append({parts, N - 1}), ...);
  return out;
}

// ESC DC2 body ESC SP: the frame of a command in the printer's own language.
template <std::size_t N>
consteval auto printer_command(const char16_t (&body)[N]) {
  return cat(esc, dc2, body, esc, sp);
}

// Gives a compile-time text static storage and a view of it:
//   text<cat(esc, u"E")>
template <auto Text>
inline constexpr auto text_storage = Text;
template <auto Text>
inline constexpr std::u16string_view text = text_storage<Text>.view();

// ---------------------------------------------------------------------------
// Model groups

inline constexpr int device_count = 15;  // Device_ID 0..14

constexpr bool valid_device_id(int device_id) { return device_id >= 0 && device_id < device_count; }

// A set of Device_ID values, written as the list of its members.
struct device_set {
  std::uint16_t bits = 0;

  constexpr device_set(std::initializer_list<int> ids) {
    for (int id : ids) {
      if (!valid_device_id(id)) throw "device_set: Device_ID outside 0..14";
      bits = static_cast<std::uint16_t>(bits | (1u << id));
    }
  }
  constexpr bool contains(int device_id) const {
    return valid_device_id(device_id) && ((bits >> device_id) & 1u) != 0;
  }
};

namespace detail {

// True when every Device_ID belongs to exactly one group of `groups`.
template <typename Groups>
constexpr bool partitions_devices(const Groups& groups) {
  for (int id = 0; id < device_count; ++id) {
    int owners = 0;
    for (const auto& group : groups) owners += group.devices.contains(id) ? 1 : 0;
    if (owners != 1) return false;
  }
  return true;
}

// The group of `groups` that holds `device_id`, or null.
template <typename Groups>
constexpr const typename Groups::value_type* group_of(const Groups& groups, int device_id) {
  for (const auto& group : groups)
    if (group.devices.contains(device_id)) return &group;
  return nullptr;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Fixed job commands

// Universal exit, then PJL: first line of every job and of its end.
inline constexpr std::u16string_view universal_exit_pjl = text<cat(esc, u"%-12345X@PJL", cr_lf)>;
inline constexpr std::u16string_view job_start = u"@PJL JOB\r\n";

// "@PJL SET USERCODE=" DQ user code DQ CR LF.
inline constexpr std::u16string_view user_code_prefix = text<cat(u"@PJL SET USERCODE=", dq)>;
inline constexpr std::u16string_view user_code_suffix = text<cat(dq, cr_lf)>;

// A setting with an on and an off command.
struct on_off_command {
  std::u16string_view on;
  std::u16string_view off;

  constexpr std::u16string_view pick(bool is_on) const { return is_on ? on : off; }
};

inline constexpr on_off_command folder_stamp = {u"@PJL SET STAMP=ON\r\n",
                                                u"@PJL SET STAMP=OFF\r\n"};
inline constexpr on_off_command printer_stamp = {u"@PJL SET PRINTERSTAMP=ON\r\n",
                                                 u"@PJL SET PRINTERSTAMP=OFF\r\n"};
inline constexpr on_off_command copier_stamp = {u"@PJL SET COPIERSTAMP=ON\r\n",
                                                u"@PJL SET COPIERSTAMP=OFF\r\n"};
inline constexpr on_off_command punch = {u"@PJL SET PUNCH=ON\r\n@PJL SET PUNCHHOLE=JP2\r\n",
                                         u"@PJL SET PUNCH=OFF\r\n"};
inline constexpr on_off_command edge_fold = {u"@PJL SET EDGEFOLD=ON\r\n",
                                             u"@PJL SET EDGEFOLD=OFF\r\n"};

// Switch into HP-GL/2: the PJL line, then the printer's own emulation switch.
inline constexpr std::u16string_view language_entry_pjl = u"@PJL ENTER LANGUAGE=GL2\r\n";
// ESC DC2 "!-1,1,2@GL2" ESC SP: select the HP-GL/2 emulation.
inline constexpr std::u16string_view language_entry_gl2 = text<printer_command(u"!-1,1,2@GL2")>;

// on: a standard roll is loaded; off: it is not.
inline constexpr on_off_command roll_standard = {u"MS-1,23,2;", u"MS-1,23,3;"};
inline constexpr on_off_command mirror = {u"MS-1,42,1;", u"MS-1,42,2;"};
// on: landscape first (DirectPriSW nonzero); off: portrait first.
inline constexpr on_off_command paper_direction = {u"MS-1,103,1;", u"MS-1,103,2;"};
// on: red; off: black.
inline constexpr on_off_command pen_red = {u"MS-1,72,3,1;", u"MS-1,72,3,2;"};
inline constexpr on_off_command image_red = {u"MS-1,72,2,2;", u"MS-1,72,2,1;"};

// before, the number in decimal, after.
struct numbered_command {
  std::u16string_view before;
  std::u16string_view after;
};
inline constexpr numbered_command margin_top = {u"MS-1,95,", u";"};
inline constexpr numbered_command margin_bottom = {u"MS-1,96,", u";"};
inline constexpr numbered_command margin_left = {u"MS-1,97,", u";"};
inline constexpr numbered_command margin_right = {u"MS-1,98,", u";"};

// Placement of irregular sizes by PlotPos 1 (centre), 2 (right), 3 (left).
inline constexpr std::array<std::u16string_view, 3> placement_commands = {
    u"MS-1,99,1;", u"MS-1,99,2;", u"MS-1,99,3;"};
// Empty for a PlotPos other than 1..3.
constexpr std::u16string_view placement_command(int plot_pos) {
  return plot_pos >= 1 && plot_pos <= 3 ? placement_commands[plot_pos - 1] : std::u16string_view{};
}

// ESC DC2 "5@CT" ESC SP: cut the paper.
inline constexpr std::u16string_view cut_command = text<printer_command(u"5@CT")>;

// before, the first number, between, the second number, after (decimal).
struct two_number_command {
  std::u16string_view before;
  std::u16string_view between;
  std::u16string_view after;
};
// ESC DC2 "?5" W "," L ",R" ESC SP: a fixed custom size.
inline constexpr two_number_command custom_size_fixed = {text<cat(esc, dc2, u"?5")>, u",",
                                                         text<cat(u",R", esc, sp)>};
// ESC DC2 "?5" a "," b ",T" ESC SP: a free custom size.
inline constexpr two_number_command custom_size_free = {text<cat(esc, dc2, u"?5")>, u",",
                                                        text<cat(u",T", esc, sp)>};

// ESC "%0B": enter HP-GL/2, then begin the plot and initialise.
inline constexpr std::u16string_view hpgl2_start = text<cat(esc, u"%0B;BP;IN;")>;

// Job end, in the order sent: the QOLVE close (only after a QOLVE emulation
// choice), universal exit and PJL, end of job, reset, universal exit.
inline constexpr std::u16string_view job_end_qolve = u"MS-1,6,2;";
inline constexpr std::u16string_view job_end_eoj = u"@PJL EOJ\r\n";
inline constexpr std::u16string_view job_end_reset = u"@PJL RESET\r\n";
// ESC "%-12345X": universal exit, last bytes of the job.
inline constexpr std::u16string_view universal_exit = text<cat(esc, u"%-12345X")>;

// The emulation label that makes the trailer close with job_end_qolve.
inline constexpr std::u16string_view qolve_label = u"QOLVE";

// ---------------------------------------------------------------------------
// Output tray and emulation-after-print tables

struct option_entry {
  std::u16string_view command;  // bytes to send when chosen; may be empty
  std::u16string_view label;    // dialog text; empty marks the end of the row
};

inline constexpr std::size_t output_tray_capacity = 20;
inline constexpr std::size_t emulation_capacity = 24;
using output_tray_layout = std::array<option_entry, output_tray_capacity>;
using emulation_layout = std::array<option_entry, emulation_capacity>;

// Number of entries before the first empty label.
constexpr std::size_t row_length(std::span<const option_entry> entries) {
  std::size_t length = 0;
  while (length < entries.size() && !entries[length].label.empty()) ++length;
  return length;
}

// ESC DC2 "80" SP: leave the output tray to the printer's setting. There is
// no ESC before the SP; the printer expects it so.
inline constexpr std::u16string_view follow_printer_tray = text<cat(esc, dc2, u"80", sp)>;

inline constexpr output_tray_layout output_tray_ta = {{
    {u"@PJL SET COPIERFOLD=OFF\r\n@PJL SET OUTBIN=UPPER\r\n", u"前排紙ﾄﾚｲ"},
    {u"@PJL SET COPIERFOLD=OFF\r\n@PJL SET OUTBIN=LOWER\r\n", u"後排紙ﾄﾚｲ"},
    {u"@PJL SET COPIERFOLD=OFF\r\n@PJL SET OUTBIN=FINISHERPROOF\r\n", u"折機上排紙ﾄﾚｲ"},
    {u"@PJL SET COPIERFOLD=ON\r\n@PJL SET OUTBIN=FINISHERFOLD\r\n", u"折機設定に従う"},
}};

inline constexpr output_tray_layout output_tray_tb = {{
    {u"@PJL SET OUTBIN=UPPER\r\n", u"前排紙ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=LOWER\r\n", u"後排紙ﾄﾚｲ"},
}};

inline constexpr output_tray_layout output_tray_tc = {{
    {follow_printer_tray, u"ﾌﾟﾘﾝﾀｰの設定にしたがう"},
    {u"@PJL SET OUTBIN=UPPER\r\n", u"本体ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=INNER\r\n", u"上ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=LOWER\r\n", u"左ﾄﾚｲ"},
}};

inline constexpr output_tray_layout output_tray_td = {{
    {follow_printer_tray, u"ﾌﾟﾘﾝﾀｰの設定にしたがう"},
    {u"@PJL SET OUTBIN=UPPER\r\n", u"本体ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=INNER\r\n", u"上ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=LOWER\r\n", u"左ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=FINISHERPROOF\r\n", u"ﾌｨﾆｯｼｬｰ上ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=FINISHERSHIFT\r\n", u"ﾌｨﾆｯｼｬｰﾄﾚｲ"},
}};

inline constexpr output_tray_layout output_tray_te = {{
    {u"@PJL SET OUTBIN=UPPER\r\n", u"上排紙ﾄﾚｲ"},
    {u"@PJL SET OUTBIN=LOWER\r\n", u"下排紙ﾄﾚｲ"},
}};

// A choice of the fold layouts; its command is
// "@PJL SET OUTBIN=" outbin CR LF "@PJL SET FOLD=" fold CR LF
// "@PJL SET FOLDWIDTH=" foldwidth CR LF.
struct fold_choice {
  std::u16string_view outbin;
  std::u16string_view fold;
  std::u16string_view foldwidth;
  std::u16string_view label;
};

inline constexpr std::array<fold_choice, 8> fold_choices_tf = {{
    {u"UPPER", u"OFF", u"0", u"上排紙ﾄﾚｲ"},
    {u"LOWER", u"OFF", u"0", u"下排紙ﾄﾚｲ"},
    {u"LOWER", u"OFF", u"0", u"折り無し"},
    {u"LOWER", u"ZIGZAG", u"140", u"長尺折り 140mm"},
    {u"LOWER", u"ZIGZAG", u"170", u"長尺折り 170mm"},
    {u"LOWER", u"ZIGZAG", u"210", u"長尺折り 210mm"},
    {u"LOWER", u"ZIGZAG", u"297", u"長尺折り 297mm"},
    {u"LOWER", u"ZIGZAGFILE", u"0", u"長尺折り(ﾌｧｲﾙ折り)"},
}};

inline constexpr std::array<fold_choice, 19> fold_choices_tg = {{
    {u"UPPER", u"OFF", u"0", u"前排紙口"},
    {u"LOWER", u"OFF", u"0", u"後ろ排紙口"},
    {u"LOWER", u"OFF", u"0", u"折り無し"},
    {u"LOWER", u"BASIC", u"0", u"基本折り"},
    {u"LOWER", u"BAG", u"0", u"図面袋折り"},
    {u"LOWER", u"FILE", u"0", u"ﾌｧｲﾙ折り"},
    {u"LOWER", u"ZIGZAG", u"140", u"長尺折り 140mm"},
    {u"LOWER", u"ZIGZAG", u"170", u"長尺折り 170mm"},
    {u"LOWER", u"ZIGZAG", u"210", u"長尺折り 210mm"},
    {u"LOWER", u"ZIGZAG", u"297", u"長尺折り 297mm"},
    {u"LOWER", u"ZIGZAGFILE", u"0", u"長尺折り(ﾌｧｲﾙ折り)"},
    {u"LOWER", u"ZIGZAGCUSTOM1", u"0", u"長尺特殊折り 1"},
    {u"LOWER", u"ZIGZAGCUSTOM2", u"0", u"長尺特殊折り 2"},
    {u"LOWER", u"CUSTOM1", u"0", u"特殊折り 1"},
    {u"LOWER", u"CUSTOM2", u"0", u"特殊折り 2"},
    {u"LOWER", u"PROGRAM1", u"0", u"ﾌﾟﾛｸﾞﾗﾑ折り 1"},
    {u"LOWER", u"PROGRAM2", u"0", u"ﾌﾟﾛｸﾞﾗﾑ折り 2"},
    {u"LOWER", u"PROGRAM3", u"0", u"ﾌﾟﾛｸﾞﾗﾑ折り 3"},
    {u"LOWER", u"PROGRAM4", u"0", u"ﾌﾟﾛｸﾞﾗﾑ折り 4"},
}};

inline constexpr std::array<fold_choice, 13> fold_choices_th = {{
    {u"UPPER", u"OFF", u"0", u"上排紙口"},
    {u"LOWER", u"OFF", u"0", u"下排紙口"},
    {u"LOWER", u"OFF", u"0", u"折り無し"},
    {u"LOWER", u"BASIC", u"0", u"基本折り"},
    {u"LOWER", u"BAG", u"0", u"図面袋折り"},
    {u"LOWER", u"FILE", u"0", u"ﾌｧｲﾙ折り"},
    {u"LOWER", u"ZIGZAG", u"140", u"長尺折り 140mm"},
    {u"LOWER", u"ZIGZAG", u"170", u"長尺折り 170mm"},
    {u"LOWER", u"ZIGZAG", u"210", u"長尺折り 210mm"},
    {u"LOWER", u"ZIGZAG", u"297", u"長尺折り 297mm"},
    {u"LOWER", u"ZIGZAGFILE", u"0", u"長尺折り(ﾌｧｲﾙ折り)"},
    {u"LOWER", u"ZIGZAGCUSTOM1", u"0", u"長尺特殊折り 1"},
    {u"LOWER", u"ZIGZAGCUSTOM2", u"0", u"長尺特殊折り 2"},
}};

namespace detail {

using fold_command_text = fixed_text<96>;

template <std::size_t N>
constexpr std::array<fold_command_text, N> fold_commands(
    const std::array<fold_choice, N>& choices) {
  std::array<fold_command_text, N> commands{};
  for (std::size_t i = 0; i < N; ++i) {
    commands[i].append(u"@PJL SET OUTBIN=");
    commands[i].append(choices[i].outbin);
    commands[i].append(u"\r\n@PJL SET FOLD=");
    commands[i].append(choices[i].fold);
    commands[i].append(u"\r\n@PJL SET FOLDWIDTH=");
    commands[i].append(choices[i].foldwidth);
    commands[i].append(u"\r\n");
  }
  return commands;
}

template <std::size_t N>
constexpr output_tray_layout fold_layout(const std::array<fold_choice, N>& choices,
                                         const std::array<fold_command_text, N>& commands) {
  static_assert(N < output_tray_capacity, "a row needs room for its end");
  output_tray_layout layout{};
  for (std::size_t i = 0; i < N; ++i) layout[i] = {commands[i].view(), choices[i].label};
  return layout;
}

inline constexpr auto fold_commands_tf = fold_commands(fold_choices_tf);
inline constexpr auto fold_commands_tg = fold_commands(fold_choices_tg);
inline constexpr auto fold_commands_th = fold_commands(fold_choices_th);

}  // namespace detail

inline constexpr output_tray_layout output_tray_tf =
    detail::fold_layout(fold_choices_tf, detail::fold_commands_tf);
inline constexpr output_tray_layout output_tray_tg =
    detail::fold_layout(fold_choices_tg, detail::fold_commands_tg);
inline constexpr output_tray_layout output_tray_th =
    detail::fold_layout(fold_choices_th, detail::fold_commands_th);

// Output tray layout by Device_ID.
inline constexpr std::array<const output_tray_layout*, device_count> output_tray_layouts = {
    &output_tray_ta,  // 0
    &output_tray_tb,  // 1
    &output_tray_tc,  // 2
    &output_tray_td,  // 3
    &output_tray_te,  // 4
    &output_tray_ta,  // 5
    &output_tray_tb,  // 6
    &output_tray_tb,  // 7
    &output_tray_tf,  // 8
    &output_tray_tf,  // 9
    &output_tray_td,  // 10
    &output_tray_tg,  // 11
    &output_tray_tg,  // 12
    &output_tray_th,  // 13
    &output_tray_th,  // 14
};

// Emulation after the job. Every layout ends with the programs 1..16:
// label "ﾌﾟﾛｸﾞﾗﾑ" n, command ESC DC2 "!0,1,2@P" n ESC SP.
inline constexpr unsigned program_count = 16;

namespace detail {

using program_text = fixed_text<24>;

inline constexpr auto program_labels = [] {
  std::array<program_text, program_count> labels{};
  for (unsigned n = 1; n <= program_count; ++n) {
    labels[n - 1].append(u"ﾌﾟﾛｸﾞﾗﾑ");
    labels[n - 1].append_decimal(n);
  }
  return labels;
}();

inline constexpr auto program_commands = [] {
  std::array<program_text, program_count> commands{};
  for (unsigned n = 1; n <= program_count; ++n) {
    commands[n - 1].append(text<cat(esc, dc2, u"!0,1,2@P")>);  // switch to program n ...
    commands[n - 1].append_decimal(n);
    commands[n - 1].append(text<cat(esc, sp)>);  // ... end of the printer command
  }
  return commands;
}();

// The given entries followed by the sixteen programs.
template <std::size_t N>
constexpr emulation_layout with_programs(const std::array<option_entry, N>& head) {
  static_assert(N + program_count < emulation_capacity, "a row needs room for its end");
  emulation_layout layout{};
  for (std::size_t i = 0; i < N; ++i) layout[i] = head[i];
  for (std::size_t n = 0; n < program_count; ++n)
    layout[N + n] = {program_commands[n].view(), program_labels[n].view()};
  return layout;
}

// ESC DC2 "!-1,1,2@QVn" ESC SP: switch to emulation QVn after the job.
inline constexpr std::u16string_view emulation_qv1 = text<printer_command(u"!-1,1,2@QV1")>;
inline constexpr std::u16string_view emulation_qv2 = text<printer_command(u"!-1,1,2@QV2")>;
inline constexpr std::u16string_view emulation_qv3 = text<printer_command(u"!-1,1,2@QV3")>;
inline constexpr std::u16string_view emulation_qv4 = text<printer_command(u"!-1,1,2@QV4")>;
inline constexpr std::u16string_view emulation_qv5 = text<printer_command(u"!-1,1,2@QV5")>;

}  // namespace detail

// Entry 0 stays in HP-GL/2; entry 1 sends nothing and so keeps the emulation
// the printer used before the job.
inline constexpr emulation_layout emulation_ea = detail::with_programs(std::to_array<option_entry>({
    {language_entry_gl2, u"なし"},
    {u"", u"直前のｴﾐｭﾚｰｼｮﾝ"},
    {detail::emulation_qv1, qolve_label},
    {detail::emulation_qv3, u"TESK"},
    {detail::emulation_qv4, u"PAVOX"},
}));

inline constexpr emulation_layout emulation_eb = detail::with_programs(std::to_array<option_entry>({
    {language_entry_gl2, u"なし"},
    {u"", u"直前のｴﾐｭﾚｰｼｮﾝ"},
    {detail::emulation_qv1, qolve_label},
    {detail::emulation_qv2, u"VOMA"},
    {detail::emulation_qv3, u"TESK"},
    {detail::emulation_qv4, u"PAVOX"},
    {detail::emulation_qv5, u"PS3"},
}));

inline constexpr emulation_layout emulation_ec = detail::with_programs(std::to_array<option_entry>({
    {language_entry_gl2, u"なし"},
    {u"", u"直前のｴﾐｭﾚｰｼｮﾝ"},
    {detail::emulation_qv1, qolve_label},
    {detail::emulation_qv2, u"VOMA"},
    {detail::emulation_qv4, u"PAVOX"},
    {detail::emulation_qv5, u"PS3"},
}));

// Emulation layout by Device_ID.
inline constexpr std::array<const emulation_layout*, device_count> emulation_layouts = {
    &emulation_ea,  // 0
    &emulation_ea,  // 1
    &emulation_eb,  // 2
    &emulation_eb,  // 3
    &emulation_ea,  // 4
    &emulation_ea,  // 5
    &emulation_ea,  // 6
    &emulation_eb,  // 7
    &emulation_eb,  // 8
    &emulation_eb,  // 9
    &emulation_eb,  // 10
    &emulation_eb,  // 11
    &emulation_eb,  // 12
    &emulation_ec,  // 13
    &emulation_ec,  // 14
};

// The choices of the row of `device_id`, in dialog order; empty for a
// Device_ID outside 0..14.
constexpr std::span<const option_entry> output_tray_row(int device_id) {
  if (!valid_device_id(device_id)) return {};
  const output_tray_layout& layout = *output_tray_layouts[device_id];
  return std::span<const option_entry>(layout).first(row_length(layout));
}

// Entry `mode` (OutTrayMode) of the row, or null outside the row.
constexpr const option_entry* output_tray_entry(int device_id, int mode) {
  std::span<const option_entry> row = output_tray_row(device_id);
  return mode >= 0 && static_cast<std::size_t>(mode) < row.size() ? &row[mode] : nullptr;
}

constexpr std::span<const option_entry> emulation_row(int device_id) {
  if (!valid_device_id(device_id)) return {};
  const emulation_layout& layout = *emulation_layouts[device_id];
  return std::span<const option_entry>(layout).first(row_length(layout));
}

// Entry `mode` (EndEmuMode) of the row, or null outside the row.
constexpr const option_entry* emulation_entry(int device_id, int mode) {
  std::span<const option_entry> row = emulation_row(device_id);
  return mode >= 0 && static_cast<std::size_t>(mode) < row.size() ? &row[mode] : nullptr;
}

// ---------------------------------------------------------------------------
// Media source tables

// A media source code: rN and r (roll), tN, uN, and RN, the extended form of
// rN. N is 1..14; a plain r has N 0.
enum class media_kind : std::uint8_t { end, r, r_extended, t, u };

struct media_code {
  media_kind kind = media_kind::end;
  unsigned n = 0;
  friend constexpr bool operator==(const media_code&, const media_code&) = default;
};

namespace media_codes {
constexpr media_code r(unsigned n = 0) { return {media_kind::r, n}; }
constexpr media_code t(unsigned n) { return {media_kind::t, n}; }
constexpr media_code u(unsigned n) { return {media_kind::u, n}; }
}  // namespace media_codes

// The text of each code; 'N' stands for the code's number in decimal.
struct media_code_form {
  media_kind kind;
  bool numbered;
  std::u16string_view text;
};

inline constexpr std::array<media_code_form, 5> media_code_forms = {{
    {media_kind::r, true, u"MS-1,43,3;MS-1,25,2;MS-1,46,N;"},
    {media_kind::r, false, u"MS-1,43,3;MS-1,25,2;"},
    {media_kind::r_extended, true, u"MS-1,43,5,1;MS-1,25,2;MS-1,46,N;"},
    {media_kind::t, true, u"MS-1,43,1;MS-1,24,N;MS-1,25,1;"},
    {media_kind::u, true, u"MS-1,43,3;MS-1,24,N;MS-1,25,1;"},
}};

// The extended table (user-defined and double-length sizes) has the same rows
// with rN read as RN and uN read as tN.
constexpr media_code extended_code(media_code code) {
  if (code.kind == media_kind::r && code.n != 0) return {media_kind::r_extended, code.n};
  if (code.kind == media_kind::u) return {media_kind::t, code.n};
  return code;
}

inline constexpr std::size_t media_source_capacity = 23;
using media_code_row = std::array<media_code, media_source_capacity>;

// Rows of Device_ID 0..7, position 0 first; a row ends at the first end code.
// clang-format off
inline constexpr std::array<media_code_row, 8> media_code_rows = [] {
  using namespace media_codes;
  return std::array<media_code_row, 8>{{
      {r(1), r(2), r(3), u(7), u(7), u(7), u(1), u(2), t(4), u(5), u(6), t(8), u(9), u(10), t(11),
       u(12), u(13), t(14)},
      {r(1), r(2), r(3), t(7), t(7), t(7), t(1), t(2), t(4), t(5), t(6), t(8), t(9), t(10), t(11)},
      {r(), r(), r(), r(), t(7), t(7), t(7), t(7), t(2), t(4), t(5)},
      {r(), r(), r(), r(), t(7), t(7), t(7), t(7), t(2), t(4), t(5), t(8), t(9)},
      {r(1), r(4), r(2), r(3), t(7), t(7), t(7), t(7), t(1), t(2), t(4), t(5), t(6), t(8), t(9)},
      {r(1), r(2), r(3), t(7), t(7), t(7), t(1), t(2), t(4), t(5), t(6), t(8), t(9), t(10), t(11),
       t(12), t(13), t(14)},
      {r(1), r(4), r(2), r(3), t(7), t(7), t(7), t(1), t(2), t(4), t(5), t(6), t(8), t(9), t(10),
       t(11)},
      {r(1), r(4), r(2), r(3), t(7), t(7), t(7), t(7), t(1), t(2), t(4), t(5), t(6), t(8), t(9),
       t(10), t(11), t(12), t(13), t(14), t(9), t(10)},
  }};
}();
// clang-format on

// Row of media_code_rows used by each Device_ID (8..14 repeat rows 4, 3, 7).
inline constexpr std::array<std::size_t, device_count> media_code_row_of_device = {
    0, 1, 2, 3, 4, 5, 6, 7,
    4,  // 8: as row 4
    4,  // 9: as row 4
    3,  // 10: as row 3
    7,  // 11: as row 7
    7,  // 12: as row 7
    4,  // 13: as row 4
    4,  // 14: as row 4
};

namespace detail {

inline constexpr unsigned max_media_number = 14;
using media_text = fixed_text<40>;

constexpr media_text media_code_text(media_code code) {
  media_text out;
  if (code.kind == media_kind::end) return out;
  for (const media_code_form& form : media_code_forms) {
    if (form.kind != code.kind || form.numbered != (code.n != 0)) continue;
    for (char16_t unit : form.text) {
      if (unit == u'N')
        out.append_decimal(code.n);
      else
        out.append({&unit, 1});
    }
    return out;
  }
  throw "media code without a text form";
}

// Text of every code, by kind and number.
inline constexpr auto media_code_texts = [] {
  std::array<std::array<media_text, max_media_number + 1>, 5> texts{};
  for (std::size_t kind = 1; kind < texts.size(); ++kind)
    for (unsigned n = 0; n <= max_media_number; ++n) {
      media_code code{static_cast<media_kind>(kind), n};
      if (n == 0 && code.kind != media_kind::r) continue;  // only r comes unnumbered
      texts[kind][n] = media_code_text(code);
    }
  return texts;
}();

using media_source_row = std::array<std::u16string_view, media_source_capacity>;

constexpr std::array<media_source_row, device_count> media_source_table(bool extended) {
  std::array<media_source_row, device_count> table{};
  for (int id = 0; id < device_count; ++id) {
    const media_code_row& codes = media_code_rows[media_code_row_of_device[id]];
    bool ended = false;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const media_code code = extended ? extended_code(codes[i]) : codes[i];
      ended = ended || code.kind == media_kind::end;
      if (ended) continue;  // everything after the end stays empty
      if (code.n > max_media_number) throw "media code number out of range";
      table[id][i] = media_code_texts[static_cast<std::size_t>(code.kind)][code.n].view();
      if (table[id][i].empty()) throw "media code without text";
    }
    if (!ended) throw "media source row without room for its end";
  }
  return table;
}

}  // namespace detail

using media_source_row = detail::media_source_row;

// The standard table serves ordinary sizes, the extended one user-defined and
// double-length sizes. Indexed by Device_ID, then by media source index.
inline constexpr std::array<media_source_row, device_count> media_sources_standard =
    detail::media_source_table(false);
inline constexpr std::array<media_source_row, device_count> media_sources_extended =
    detail::media_source_table(true);

// Number of media sources of the row; 0 for a Device_ID outside 0..14.
constexpr std::size_t media_source_count(int device_id) {
  if (!valid_device_id(device_id)) return 0;
  const media_source_row& row = media_sources_standard[device_id];
  std::size_t count = 0;
  while (count < row.size() && !row[count].empty()) ++count;
  return count;
}

// Media selection instructions for a source; empty outside the row.
constexpr std::u16string_view media_source(bool extended, int device_id, int source_index) {
  if (source_index < 0 || static_cast<std::size_t>(source_index) >= media_source_count(device_id))
    return {};
  return (extended ? media_sources_extended : media_sources_standard)[device_id][source_index];
}

// Media source names "P0".."P21" name source indexes 0..21.
inline constexpr int media_source_name_count = 22;

inline constexpr auto media_source_names = [] {
  std::array<fixed_text<4>, media_source_name_count> names{};
  for (unsigned n = 0; n < names.size(); ++n) {
    names[n].append(u"P");
    names[n].append_decimal(n);
  }
  return names;
}();

// Source index named by `name`, or -1.
constexpr int media_source_index(std::u16string_view name) {
  for (int n = 0; n < media_source_name_count; ++n)
    if (media_source_names[n].view() == name) return n;
  return -1;
}

// Media type of a source on models with CanDoNeo: sources 0 and 4 "Plain",
// 1 and 5 "Tracing", 2 and 6 "Recycled", 3 and 7 "Special".
enum class media_type : std::uint8_t { plain, tracing, recycled, special };

struct media_type_name {
  media_type type;
  std::u16string_view name;
};
inline constexpr std::array<media_type_name, 4> media_type_names = {{
    {media_type::plain, u"Plain"},
    {media_type::tracing, u"Tracing"},
    {media_type::recycled, u"Recycled"},
    {media_type::special, u"Special"},
}};
static_assert([] {
  for (std::size_t i = 0; i < media_type_names.size(); ++i)
    if (static_cast<std::size_t>(media_type_names[i].type) != i) return false;
  return true;
}());

// No media type outside sources 0..7.
constexpr std::optional<media_type> neo_media_type(int source_index) {
  if (source_index < 0 || source_index > 7) return std::nullopt;
  return static_cast<media_type>(source_index % 4);
}

// ---------------------------------------------------------------------------
// Sheet tray commands

struct sheet_tray_command_entry {
  int source_index;
  std::u16string_view command;  // empty: no entry
};

struct sheet_tray_group {
  device_set devices;
  std::array<sheet_tray_command_entry, 4> commands;
};

// ESC DC2 "?6T,n" ESC SP: feed from sheet tray n.
inline constexpr std::array<sheet_tray_group, 3> sheet_tray_groups = {{
    {{4, 7, 8, 9, 11, 12, 13, 14},
     {{{4, text<printer_command(u"?6T,0")>},
       {5, text<printer_command(u"?6T,6")>},
       {6, text<printer_command(u"?6T,4")>},
       {7, text<printer_command(u"?6T,5")>}}}},
    {{6},
     {{{4, text<printer_command(u"?6T,0")>},
       {5, text<printer_command(u"?6T,4")>},
       {6, text<printer_command(u"?6T,5")>}}}},
    {{0, 1, 2, 3, 5, 10},
     {{{3, text<printer_command(u"?6T,0")>},
       {4, text<printer_command(u"?6T,4")>},
       {5, text<printer_command(u"?6T,5")>}}}},
}};
static_assert(detail::partitions_devices(sheet_tray_groups));

// The sheet tray command for a source; empty when the group has none.
constexpr std::u16string_view sheet_tray_command(int device_id, int source_index) {
  const sheet_tray_group* group = detail::group_of(sheet_tray_groups, device_id);
  if (group == nullptr) return {};
  for (const sheet_tray_command_entry& entry : group->commands)
    if (!entry.command.empty() && entry.source_index == source_index) return entry.command;
  return {};
}

// ---------------------------------------------------------------------------
// Size names

enum class paper_size : std::uint8_t { A0, A1, A2, A3, A4, B1, B2, B3, B4 };
enum class orientation : std::uint8_t { portrait, landscape };

inline constexpr std::size_t paper_size_count = 9;

// Media size names are matched by prefix; each size and orientation has two
// forms, with and without an underscore before 縦 (portrait) or 横 (landscape).
struct size_name_row {
  paper_size size;
  std::u16string_view name;                     // without orientation, as used in the size commands
  std::array<std::u16string_view, 2> portrait;  // empty: none
  std::array<std::u16string_view, 2> landscape;  // empty: none
};

inline constexpr std::array<size_name_row, paper_size_count> size_names = {{
    {paper_size::A0, u"A0", {u"A0縦", u"A0_縦"}, {}},
    {paper_size::A1, u"A1", {u"A1縦", u"A1_縦"}, {u"A1横", u"A1_横"}},
    {paper_size::A2, u"A2", {u"A2縦", u"A2_縦"}, {u"A2横", u"A2_横"}},
    {paper_size::A3, u"A3", {u"A3縦", u"A3_縦"}, {u"A3横", u"A3_横"}},
    {paper_size::A4, u"A4", {u"A4縦", u"A4_縦"}, {u"A4横", u"A4_横"}},
    {paper_size::B1, u"B1", {u"B1縦", u"B1_縦"}, {}},
    {paper_size::B2, u"B2", {u"B2縦", u"B2_縦"}, {u"B2横", u"B2_横"}},
    {paper_size::B3, u"B3", {u"B3縦", u"B3_縦"}, {u"B3横", u"B3_横"}},
    {paper_size::B4, u"B4", {u"B4縦", u"B4_縦"}, {u"B4横", u"B4_横"}},
}};
static_assert([] {
  for (std::size_t i = 0; i < size_names.size(); ++i)
    if (static_cast<std::size_t>(size_names[i].size) != i) return false;
  return true;
}());

constexpr const std::array<std::u16string_view, 2>& size_prefixes(paper_size size,
                                                                  orientation orient) {
  const size_name_row& row = size_names[static_cast<std::size_t>(size)];
  return orient == orientation::portrait ? row.portrait : row.landscape;
}

// A size name beginning with user_size_prefix is treated as user_defined_size.
inline constexpr std::u16string_view user_size_prefix = u"User-";
inline constexpr std::u16string_view user_defined_size = u"UserDefined";
// Double-length sizes.
inline constexpr std::u16string_view size_a1_x_2 = u"A1_x_2";
inline constexpr std::u16string_view size_a0_x_2 = u"A0_x_2";
inline constexpr std::u16string_view size_a1x2 = u"A1x2";
inline constexpr std::u16string_view size_a0x2 = u"A0x2";
// A size name beginning with one of these is an irregular size.
inline constexpr std::array<std::u16string_view, 5> irregular_size_prefixes = {
    user_defined_size, size_a1_x_2, size_a0_x_2, size_a1x2, size_a0x2};

// Roll standard media type names, and those of each model group.
inline constexpr std::u16string_view roll_standard_1 = u"Roll_Standard1";
inline constexpr std::u16string_view roll_standard_3 = u"Roll_Standard3";
inline constexpr std::u16string_view roll_standard_5 = u"Roll_Standard5";
inline constexpr std::u16string_view roll_standard_7 = u"Roll_Standard7";

struct roll_standard_group {
  device_set devices;
  std::array<std::u16string_view, 3> names;  // ends at the first empty name
};
inline constexpr std::array<roll_standard_group, 5> roll_standard_groups = {{
    {{0, 5}, {roll_standard_1}},
    {{1, 6}, {roll_standard_1, roll_standard_3}},
    {{2, 3, 10}, {roll_standard_1, roll_standard_3, roll_standard_5}},
    {{4, 7, 11, 12}, {roll_standard_1, roll_standard_5}},
    {{8, 9, 13, 14}, {roll_standard_1, roll_standard_5, roll_standard_7}},
}};
static_assert(detail::partitions_devices(roll_standard_groups));

// Roll standard names of the group; empty outside Device_ID 0..14.
constexpr std::span<const std::u16string_view> roll_standard_names(int device_id) {
  const roll_standard_group* group = detail::group_of(roll_standard_groups, device_id);
  if (group == nullptr) return {};
  std::size_t count = 0;
  while (count < group->names.size() && !group->names[count].empty()) ++count;
  return std::span<const std::u16string_view>(group->names).first(count);
}

// ---------------------------------------------------------------------------
// Roll and sheet size commands

// Which orientations of a size a group has a command for.
enum class sides : std::uint8_t { none, portrait, landscape, both };
using size_sides = std::array<sides, paper_size_count>;  // by paper_size, A0..B4

struct size_command_group {
  device_set devices;
  size_sides offered;
};

struct size_orientation {
  paper_size size;
  orientation orient;
};

// The order in which a size name is tested against the sizes.
// clang-format off
inline constexpr std::array<size_orientation, 16> size_test_order = [] {
  using enum paper_size;
  constexpr orientation P = orientation::portrait;
  constexpr orientation L = orientation::landscape;
  return std::array<size_orientation, 16>{{
      {A0, P}, {A1, L}, {A1, P}, {A2, L}, {A2, P}, {A3, L}, {A3, P}, {A4, L},
      {A4, P}, {B1, P}, {B2, L}, {B2, P}, {B3, L}, {B3, P}, {B4, L}, {B4, P},
  }};
}();
// clang-format on

// Roll size command ESC DC2 "51@" S ESC SP, S the size without orientation.
// clang-format off
inline constexpr std::array<size_command_group, 3> roll_size_groups = [] {
  using enum sides;
  return std::array<size_command_group, 3>{{
      //  A0        A1    A2    A3    A4        B1        B2    B3    B4
      {{4, 8, 9, 13, 14},
       {portrait, both, both, both, portrait, portrait, both, both, portrait}},
      {{7, 11, 12},
       {portrait, both, both, both, both,     portrait, both, both, both}},
      {{0, 1, 2, 3, 5, 6, 10},  // all others
       {portrait, both, both, both, both,     none,     none, none, none}},
  }};
}();
// clang-format on
static_assert(detail::partitions_devices(roll_size_groups));

// Sheet size command ESC DC2 "52@" S ESC SP, S the size followed by "R" for
// portrait.
// clang-format off
inline constexpr std::array<size_command_group, 4> sheet_size_groups = [] {
  using enum sides;
  return std::array<size_command_group, 4>{{
      //  A0        A1    A2    A3    A4         B1        B2    B3    B4
      {{4},
       {portrait, both, both, both, portrait,  portrait, both, both, portrait}},
      {{7, 11, 12},
       {portrait, both, both, both, both,      portrait, both, both, both}},
      {{8, 9, 13, 14},
       {portrait, both, both, both, portrait,  portrait, both, both, both}},
      {{0, 1, 2, 3, 5, 6, 10},  // all others
       {portrait, both, both, both, landscape, none,     none, none, none}},
  }};
}();
// clang-format on
static_assert(detail::partitions_devices(sheet_size_groups));

// With CanDoNeo the roll and sheet size commands carry the media type T of the
// source: ESC DC2 "51@" S "." T ESC SP, and ESC DC2 "52@" S "." T ESC SP with
// "R" after the size for landscape instead.
// clang-format off
inline constexpr size_sides neo_sizes_offered = [] {
  using enum sides;
  //                A0    A1    A2         A3    A4    B1    B2    B3         B4
  return size_sides{none, none, landscape, both, both, none, none, landscape, both};
}();
// clang-format on

// One size and orientation that has a command: the size name matches it when
// it begins with either prefix.
struct size_command {
  paper_size size;
  orientation orient;
  std::array<std::u16string_view, 2> prefixes;
  std::u16string_view command;

  constexpr bool matches(std::u16string_view size_name) const {
    return size_name.starts_with(prefixes[0]) || size_name.starts_with(prefixes[1]);
  }
};

namespace detail {

using size_text = fixed_text<32>;
inline constexpr std::size_t media_type_count = media_type_names.size();

// [size][orientation]: ESC DC2 "51@" S ESC SP / ESC DC2 "52@" S ESC SP.
// [type][size][orientation]: the CanDoNeo forms with "." T.
struct size_command_texts {
  std::array<std::array<size_text, 2>, paper_size_count> roll;
  std::array<std::array<size_text, 2>, paper_size_count> sheet;
  std::array<std::array<std::array<size_text, 2>, paper_size_count>, media_type_count> neo_roll;
  std::array<std::array<std::array<size_text, 2>, paper_size_count>, media_type_count> neo_sheet;
};

// ESC DC2 "5n@" S [R] ["." T] ESC SP.
constexpr size_text size_command_text(std::u16string_view opcode, paper_size size, bool r_mark,
                                      std::u16string_view media) {
  size_text out;
  out.append(text<cat(esc, dc2)>);  // printer command ...
  out.append(opcode);
  out.append(size_names[static_cast<std::size_t>(size)].name);
  if (r_mark) out.append(u"R");
  if (!media.empty()) {
    out.append(u".");
    out.append(media);
  }
  out.append(text<cat(esc, sp)>);  // ... end of the printer command
  return out;
}

inline constexpr size_command_texts size_texts = [] {
  size_command_texts texts{};
  for (std::size_t s = 0; s < paper_size_count; ++s) {
    const auto size = static_cast<paper_size>(s);
    for (std::size_t o = 0; o < 2; ++o) {
      const bool portrait = static_cast<orientation>(o) == orientation::portrait;
      texts.roll[s][o] = size_command_text(u"51@", size, false, {});
      texts.sheet[s][o] = size_command_text(u"52@", size, portrait, {});
      for (std::size_t t = 0; t < media_type_count; ++t) {
        const std::u16string_view media = media_type_names[t].name;
        texts.neo_roll[t][s][o] = size_command_text(u"51@", size, false, media);
        texts.neo_sheet[t][s][o] = size_command_text(u"52@", size, !portrait, media);
      }
    }
  }
  return texts;
}();

struct size_command_list {
  std::array<size_command, size_test_order.size()> entries{};
  std::size_t count = 0;
};

constexpr bool offers(sides offered, orientation orient) {
  return offered == sides::both ||
         offered == (orient == orientation::portrait ? sides::portrait : sides::landscape);
}

// The offered sizes in test order, with their prefixes and commands.
template <std::size_t Sizes, std::size_t Orients>
constexpr size_command_list size_commands(
    const size_sides& offered, const std::array<std::array<size_text, Orients>, Sizes>& commands) {
  size_command_list list;
  for (const size_orientation& step : size_test_order) {
    const auto s = static_cast<std::size_t>(step.size);
    const auto o = static_cast<std::size_t>(step.orient);
    if (!offers(offered[s], step.orient)) continue;
    const auto& prefixes = size_prefixes(step.size, step.orient);
    if (prefixes[0].empty()) throw "size command for a size without prefix";
    list.entries[list.count++] = {step.size, step.orient, prefixes, commands[s][o].view()};
  }
  return list;
}

template <std::size_t N>
constexpr std::array<size_command_list, N> group_lists(
    const std::array<size_command_group, N>& groups,
    const std::array<std::array<size_text, 2>, paper_size_count>& commands) {
  std::array<size_command_list, N> lists{};
  for (std::size_t g = 0; g < N; ++g) lists[g] = size_commands(groups[g].offered, commands);
  return lists;
}

constexpr std::array<size_command_list, media_type_count> neo_lists(
    const std::array<std::array<std::array<size_text, 2>, paper_size_count>, media_type_count>&
        commands) {
  std::array<size_command_list, media_type_count> lists{};
  for (std::size_t t = 0; t < media_type_count; ++t)
    lists[t] = size_commands(neo_sizes_offered, commands[t]);
  return lists;
}

inline constexpr auto roll_lists = group_lists(roll_size_groups, size_texts.roll);
inline constexpr auto sheet_lists = group_lists(sheet_size_groups, size_texts.sheet);
inline constexpr auto neo_roll_lists = neo_lists(size_texts.neo_roll);
inline constexpr auto neo_sheet_lists = neo_lists(size_texts.neo_sheet);

template <std::size_t N>
constexpr std::span<const size_command> list_of(const std::array<size_command_group, N>& groups,
                                                const std::array<size_command_list, N>& lists,
                                                int device_id) {
  // The last group is "all others": it also takes a Device_ID outside 0..14.
  const size_command_group* group = group_of(groups, device_id);
  if (group == nullptr) group = &groups.back();
  const size_command_list& list = lists[static_cast<std::size_t>(group - groups.data())];
  return std::span<const size_command>(list.entries).first(list.count);
}

constexpr std::span<const size_command> neo_list_of(
    const std::array<size_command_list, media_type_count>& lists, media_type type) {
  const size_command_list& list = lists[static_cast<std::size_t>(type)];
  return std::span<const size_command>(list.entries).first(list.count);
}

}  // namespace detail

// Roll / sheet size commands of the group of `device_id` (CanDoNeo 0), in test
// order; a Device_ID outside 0..14 belongs to the "all others" group.
constexpr std::span<const size_command> roll_size_commands(int device_id) {
  return detail::list_of(roll_size_groups, detail::roll_lists, device_id);
}
constexpr std::span<const size_command> sheet_size_commands(int device_id) {
  return detail::list_of(sheet_size_groups, detail::sheet_lists, device_id);
}

// The CanDoNeo forms for the media type of the source, in test order.
constexpr std::span<const size_command> neo_roll_size_commands(media_type type) {
  return detail::neo_list_of(detail::neo_roll_lists, type);
}
constexpr std::span<const size_command> neo_sheet_size_commands(media_type type) {
  return detail::neo_list_of(detail::neo_sheet_lists, type);
}

}  // namespace tvk3::tables
