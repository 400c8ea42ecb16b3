// Known answers, row lengths, invariants and bounds of the device option
// tables. Expected bytes are written in a notation (<ESC>, <DC2>, <SP>, <CR>,
// <LF>) that does not depend on how the tables spell them.
#include "description/device_option_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tvk3::tables;

// Units shown as text: control characters by name, other non-ASCII as <U+XXXX>.
std::string readable(std::u16string_view units) {
  // The result is plain ASCII, so a failed comparison stays legible in a test log. A space is
  // copied as a space, while a unit such as 縦 comes out as <U+7E26>.
  std::string out;
  for (char16_t unit : units) {
    switch (unit) {
      case 0x1B:
        out += "<ESC>";
        break;
      case 0x12:
        out += "<DC2>";
        break;
      case 0x0D:
        out += "<CR>";
        break;
      case 0x0A:
        out += "<LF>";
        break;
      default:
        // 0x20 to 0x7E are the printable ASCII units. A tab or DEL lies outside that range and
        // takes the hex form, <U+0009> or <U+007F>.
        if (unit >= 0x20 && unit < 0x7F) {
          out += static_cast<char>(unit);
        } else {
          // A char16_t has at most four hex digits, so the longest text is eight characters plus
          // the terminator, which fits.
          char hex[12];
          std::snprintf(hex, sizeof hex, "<U+%04X>", static_cast<unsigned>(unit));
          out += hex;
        }
    }
  }
  return out;
}

// ASCII notation to units: <ESC>, <DC2>, <SP>, <CR>, <LF>, <DQ> stand for one unit.
std::u16string units_of(std::string_view notation) {
  // No name is the start of another, so the order of this table does not affect which one matches.
  // A new name has to keep that property or stand before the shorter one.
  static constexpr struct {
    std::string_view name;
    char16_t unit;
  } names[] = {{"<ESC>", 0x1B}, {"<DC2>", 0x12}, {"<SP>", 0x20},
               {"<CR>", 0x0D},  {"<LF>", 0x0A},  {"<DQ>", 0x22}};
  std::u16string out;
  // Each pass removes a whole name or one character, so the loop ends. "<ESC><DC2>80<SP>" gives
  // five units: 0x1B, 0x12, '8', '0' and 0x20.
  while (!notation.empty()) {
    bool named = false;
    for (const auto& name : names) {
      if (notation.starts_with(name.name)) {
        out += name.unit;
        notation.remove_prefix(name.name.size());
        named = true;
        break;
      }
    }
    if (!named) {
      // A '<' that begins no known name is copied as an ordinary character. The notation has to be
      // ASCII, because a multi-byte UTF-8 character would be split into one unit per byte.
      out += static_cast<char16_t>(notation.front());
      notation.remove_prefix(1);
    }
  }
  return out;
}

// Both sides are compared in their readable form, so <SP> and a literal space in the notation mean
// the same. As a macro it reports the line of the calling test when it fails.
#define EXPECT_UNITS(actual, notation) EXPECT_EQ(readable(actual), readable(units_of(notation)))
// Takes the expected value as UTF-16 text instead of notation, which the Japanese labels need
// because units_of handles ASCII.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(readable(actual), readable(expected))

constexpr std::string_view fold_command_3 =
    "@PJL SET OUTBIN=LOWER<CR><LF>@PJL SET FOLD=ZIGZAG<CR><LF>@PJL SET FOLDWIDTH=140<CR><LF>";

TEST(DeviceOptionTables, RowLengthsOfEveryDevice) {
  // The numbers are lengths, not last indexes: Device_ID 0 has 4 trays, so entry 3 must exist and
  // entry 4 must be null. A change in a table's length has to be repeated here.
  struct {
    int device_id;
    std::size_t trays, emulations, media_sources;
  } const cases[] = {
      {0, 4, 21, 18},  {1, 2, 21, 15},   {2, 4, 23, 11},   {3, 6, 23, 13},   {4, 2, 21, 15},
      {5, 4, 21, 18},  {6, 2, 21, 16},   {7, 2, 23, 22},   {8, 8, 23, 15},   {9, 8, 23, 15},
      {10, 6, 23, 13}, {11, 19, 23, 22}, {12, 19, 23, 22}, {13, 13, 22, 15}, {14, 13, 22, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Device_ID " + std::to_string(c.device_id));
    EXPECT_EQ(output_tray_row(c.device_id).size(), c.trays);
    EXPECT_EQ(emulation_row(c.device_id).size(), c.emulations);
    EXPECT_EQ(media_source_count(c.device_id), c.media_sources);
    // The last entry of the row is still there, the one after it is not.
    EXPECT_NE(output_tray_entry(c.device_id, static_cast<int>(c.trays) - 1), nullptr);
    EXPECT_EQ(output_tray_entry(c.device_id, static_cast<int>(c.trays)), nullptr);
    EXPECT_NE(emulation_entry(c.device_id, static_cast<int>(c.emulations) - 1), nullptr);
    EXPECT_EQ(emulation_entry(c.device_id, static_cast<int>(c.emulations)), nullptr);
    // media_source returns text and not a pointer, so an empty result is the sign of a missing
    // entry. This reads the standard table; the extended one is tied to it by
    // ExtendedMediaSourcesDifferOnlyWhereExpected, which demands the same empty slots.
    EXPECT_FALSE(media_source(false, c.device_id, static_cast<int>(c.media_sources) - 1).empty());
    EXPECT_TRUE(media_source(false, c.device_id, static_cast<int>(c.media_sources)).empty());
  }
}

TEST(DeviceOptionTables, NothingFollowsTheEndOfARow) {
  // Works on the whole fixed-size layout, not on the trimmed row. The first empty label marks the
  // end, and from there on both label and command must be empty. An empty command alone does not
  // end a row, since emulation entry 1 has one.
  auto after_end_is_empty = [](std::span<const option_entry> layout) {
    bool ended = false;
    for (const option_entry& entry : layout) {
      ended = ended || entry.label.empty();
      if (ended && !(entry.label.empty() && entry.command.empty())) return false;
    }
    // A layout without any empty label fails too, so each one must keep at least one free slot as
    // its end mark.
    return ended;
  };
  for (int id = 0; id < device_count; ++id) {
    SCOPED_TRACE("Device_ID " + std::to_string(id));
    EXPECT_TRUE(after_end_is_empty(*output_tray_layouts[id]));
    EXPECT_TRUE(after_end_is_empty(*emulation_layouts[id]));
    // Checking starts at the counted length, so stray text behind the first gap is found in both
    // tables. Unlike the layouts above, a row filled to its capacity passes, because the inner
    // loop then has nothing to visit.
    for (const media_source_row* table : {&media_sources_standard[id], &media_sources_extended[id]})
      for (std::size_t i = media_source_count(id); i < table->size(); ++i)
        EXPECT_TRUE((*table)[i].empty()) << "source " << i;
  }
}

TEST(DeviceOptionTables, OutputTrayKnownAnswers) {
  // The mode is the index of the entry within the device's row. Cases for different devices use
  // the same mode with different results: mode 0 is a printer setting on Device_ID 2 but the upper
  // tray on 13.
  struct {
    const char* name;
    int device_id, mode;
    std::string_view command;
  } const cases[] = {
      {"zigzag fold 140", 8, 3, fold_command_3},
      {"zigzag fold 140, twin model", 9, 3, fold_command_3},
      {"folder setting", 0, 3,
       "@PJL SET COPIERFOLD=ON<CR><LF>@PJL SET OUTBIN=FINISHERFOLD<CR><LF>"},
      {"printer setting, no ESC before SP", 2, 0, "<ESC><DC2>80<SP>"},
      {"printer setting, layout TD", 10, 0, "<ESC><DC2>80<SP>"},
      {"finisher tray", 3, 5, "@PJL SET OUTBIN=FINISHERSHIFT<CR><LF>"},
      {"lower tray", 4, 1, "@PJL SET OUTBIN=LOWER<CR><LF>"},
      {"upper tray, fold layout", 13, 0,
       "@PJL SET OUTBIN=UPPER<CR><LF>@PJL SET FOLD=OFF<CR><LF>@PJL SET FOLDWIDTH=0<CR><LF>"},
      {"last program fold", 11, 18,
       "@PJL SET OUTBIN=LOWER<CR><LF>@PJL SET FOLD=PROGRAM4<CR><LF>"
       "@PJL SET FOLDWIDTH=0<CR><LF>"},
      {"last special fold", 14, 12,
       "@PJL SET OUTBIN=LOWER<CR><LF>@PJL SET FOLD=ZIGZAGCUSTOM2<CR><LF>"
       "@PJL SET FOLDWIDTH=0<CR><LF>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const option_entry* entry = output_tray_entry(c.device_id, c.mode);
    // A null entry has to stop the test here, since the next line dereferences it. The cases after
    // it are then not run.
    ASSERT_NE(entry, nullptr);
    EXPECT_UNITS(entry->command, c.command);
  }
  // These entries are dereferenced without a null check, which relies on the row lengths: 8, 19
  // and 6 entries for Device_IDs 8, 11 and 3.
  EXPECT_TEXT(output_tray_entry(8, 3)->label, u"長尺折り 140mm");
  EXPECT_TEXT(output_tray_entry(11, 1)->label, u"後ろ排紙口");
  EXPECT_TEXT(output_tray_entry(3, 0)->label, u"ﾌﾟﾘﾝﾀｰの設定にしたがう");
}

TEST(DeviceOptionTables, FoldCommandsHaveThreeSettings) {
  // One device stands for each row length among the fold layouts: 8 entries for Device_ID 8, 19
  // for 11 and 13 for 13.
  for (int id : {8, 11, 13}) {
    for (const option_entry& entry : output_tray_row(id)) {
      SCOPED_TRACE(readable(entry.command));
      // The command is consumed from the front, so the settings must come in exactly the order of
      // the keys below, with nothing between them.
      std::u16string_view rest = entry.command;
      for (std::u16string_view key :
           {u"@PJL SET OUTBIN=", u"@PJL SET FOLD=", u"@PJL SET FOLDWIDTH="}) {
        ASSERT_TRUE(rest.starts_with(key));
        rest.remove_prefix(key.size());
        // After "@PJL SET OUTBIN=" is removed from a command for LOWER, the line end is found at
        // 5. An index of 0 would mean a setting without a value.
        const std::size_t end = rest.find(u"\r\n");
        // This must abort the test, because npos + 2 wraps around to 1 and the loop would go on
        // with a meaningless remainder.
        ASSERT_NE(end, std::u16string_view::npos);
        EXPECT_GT(end, 0u);
        // The 2 skips the CR and LF, leaving the next key at the front.
        rest.remove_prefix(end + 2);
      }
      // Catches a fourth setting or stray characters after the third line end.
      EXPECT_TRUE(rest.empty());
    }
  }
}

TEST(DeviceOptionTables, EmulationRows) {
  // One device stands for each of the three row lengths. The sixteen programs close the row in
  // each case: 5 + 16 = 21 entries for Device_ID 0, 7 + 16 = 23 for 2 and 6 + 16 = 22 for 13.
  struct {
    int device_id;
    int first_program;
    std::u16string_view before_programs;
  } const layouts[] = {{0, 5, u"PAVOX"}, {2, 7, u"PS3"}, {13, 6, u"PS3"}};
  // The first three entries are the same for all devices. Code that selects them by index depends
  // on this, so a new emulation belongs behind them.
  for (int id = 0; id < device_count; ++id) {
    SCOPED_TRACE("Device_ID " + std::to_string(id));
    EXPECT_UNITS(emulation_entry(id, 0)->command, "<ESC><DC2>!-1,1,2@GL2<ESC><SP>");
    EXPECT_TRUE(emulation_entry(id, 1)->command.empty());
    EXPECT_TEXT(emulation_entry(id, 1)->label, u"直前のｴﾐｭﾚｰｼｮﾝ");
    EXPECT_TEXT(emulation_entry(id, 2)->label, u"QOLVE");
    EXPECT_UNITS(emulation_entry(id, 2)->command, "<ESC><DC2>!-1,1,2@QV1<ESC><SP>");
    // Only entry 1 has an empty command.
    for (const option_entry& entry : emulation_row(id).subspan(2))
      EXPECT_FALSE(entry.command.empty()) << readable(entry.label);
  }
  for (const auto& layout : layouts) {
    SCOPED_TRACE("Device_ID " + std::to_string(layout.device_id));
    const option_entry* first = emulation_entry(layout.device_id, layout.first_program);
    // Program 1 is at first_program, so program 16 is 15 places further on: entry 20 for Device_ID
    // 0, the last of its 21.
    const option_entry* last = emulation_entry(layout.device_id, layout.first_program + 15);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_TEXT(first->label, u"ﾌﾟﾛｸﾞﾗﾑ1");
    EXPECT_UNITS(first->command, "<ESC><DC2>!0,1,2@P1<ESC><SP>");
    EXPECT_TEXT(last->label, u"ﾌﾟﾛｸﾞﾗﾑ16");
    EXPECT_UNITS(last->command, "<ESC><DC2>!0,1,2@P16<ESC><SP>");
    // Checking the neighbour in front proves that the programs really start at first_program and
    // that no entry has slipped in between.
    EXPECT_TEXT(emulation_entry(layout.device_id, layout.first_program - 1)->label,
                layout.before_programs);
  }
  // EC has no TESK: its PAVOX entry switches to QV4 right after VOMA.
  EXPECT_TEXT(emulation_entry(14, 3)->label, u"VOMA");
  EXPECT_UNITS(emulation_entry(14, 4)->command, "<ESC><DC2>!-1,1,2@QV4<ESC><SP>");
  EXPECT_TEXT(emulation_entry(1, 3)->label, u"TESK");
  EXPECT_UNITS(emulation_entry(7, 6)->command, "<ESC><DC2>!-1,1,2@QV5<ESC><SP>");
}

// The compiler must keep the UTF-8 source's labels as these UTF-16 units.
TEST(DeviceOptionTables, LabelsAreUtf16) {
  // The units are given as numbers because a u"" literal here would be misread in the same way as
  // the tables if the compiler took the wrong source encoding, and the comparison would still
  // pass. The half-width voicing marks 0xFF9F and 0xFF9E are units of their own, so this label has
  // eight units.
  const std::u16string program_1 = {0xFF8C, 0xFF9F, 0xFF9B, 0xFF78, 0xFF9E, 0xFF97, 0xFF91, u'1'};
  const std::u16string front_tray = {0x524D, 0x6392, 0x7D19, 0xFF84, 0xFF9A, 0xFF72};
  EXPECT_EQ(readable(emulation_entry(0, 5)->label), readable(program_1));
  EXPECT_EQ(readable(output_tray_entry(0, 0)->label), readable(front_tray));
  // Index 1 is the form with the underscore, index 0 the one without.
  EXPECT_EQ(readable(size_prefixes(paper_size::A1, orientation::portrait)[1]),
            readable(std::u16string{u'A', u'1', u'_', 0x7E26}));
  EXPECT_EQ(readable(size_prefixes(paper_size::B2, orientation::landscape)[0]),
            readable(std::u16string{u'B', u'2', 0x6A2A}));
}

TEST(DeviceOptionTables, MediaSourceKnownAnswers) {
  // The pairs with equal device and source show what the extended flag changes. For Device_ID 0,
  // source 0 goes from "MS-1,43,3" to "MS-1,43,5,1" and source 3 from "MS-1,43,3" to "MS-1,43,1".
  // A roll entry without an "MS-1,46" part keeps its text. The last cases step outside a row, the
  // table or the device range, and expect empty text.
  struct {
    const char* name;
    bool extended;
    int device_id, source;
    std::string_view expected;
  } const cases[] = {
      {"r1", false, 0, 0, "MS-1,43,3;MS-1,25,2;MS-1,46,1;"},
      {"R1", true, 0, 0, "MS-1,43,5,1;MS-1,25,2;MS-1,46,1;"},
      {"r2", false, 0, 1, "MS-1,43,3;MS-1,25,2;MS-1,46,2;"},
      {"u7", false, 0, 3, "MS-1,43,3;MS-1,24,7;MS-1,25,1;"},
      {"u7 becomes t7", true, 0, 3, "MS-1,43,1;MS-1,24,7;MS-1,25,1;"},
      {"u13 becomes t13", true, 0, 16, "MS-1,43,1;MS-1,24,13;MS-1,25,1;"},
      {"t14", false, 0, 17, "MS-1,43,1;MS-1,24,14;MS-1,25,1;"},
      {"r4 second", false, 4, 1, "MS-1,43,3;MS-1,25,2;MS-1,46,4;"},
      {"R3", true, 6, 3, "MS-1,43,5,1;MS-1,25,2;MS-1,46,3;"},
      {"unnumbered r", false, 2, 3, "MS-1,43,3;MS-1,25,2;"},
      {"unnumbered r, extended", true, 2, 0, "MS-1,43,3;MS-1,25,2;"},
      {"t10 at the end of row 7", false, 7, 21, "MS-1,43,1;MS-1,24,10;MS-1,25,1;"},
      {"row 12 as row 7", false, 12, 21, "MS-1,43,1;MS-1,24,10;MS-1,25,1;"},
      {"row 10 as row 3", false, 10, 12, "MS-1,43,1;MS-1,24,9;MS-1,25,1;"},
      {"row 13 as row 4", true, 13, 1, "MS-1,43,5,1;MS-1,25,2;MS-1,46,4;"},
      {"source 11 of Device_ID 2", false, 2, 11, ""},
      {"source 11 of Device_ID 2, extended", true, 2, 11, ""},
      {"past the table", true, 7, 23, ""},
      {"source -1", false, 0, -1, ""},
      {"Device_ID -1", false, -1, 0, ""},
      {"Device_ID 15", true, 15, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_UNITS(media_source(c.extended, c.device_id, c.source), c.expected);
  }
}

// The extended table differs only in numbered roll entries and, in row 0, in
// the u entries.
TEST(DeviceOptionTables, ExtendedMediaSourcesDifferOnlyWhereExpected) {
  // The prefix stops before the roll number so that it covers every numbered roll. An unnumbered
  // roll entry ends before "MS-1,46," and therefore does not match, so a difference there fails
  // the test.
  constexpr std::u16string_view numbered_roll = u"MS-1,43,3;MS-1,25,2;MS-1,46,";
  constexpr std::u16string_view u_entry = u"MS-1,43,3;MS-1,24,";
  int differences = 0;
  for (int id = 0; id < device_count; ++id) {
    // Runs to the capacity and not to the row's length, so the unused slots are compared as well.
    for (int source = 0; source < static_cast<int>(media_source_capacity); ++source) {
      const std::u16string_view standard = media_source(false, id, source);
      const std::u16string_view extended = media_source(true, id, source);
      // A source must exist in both tables or in neither; media_source_count takes no extended
      // flag, so one count has to serve both.
      EXPECT_EQ(standard.empty(), extended.empty());
      if (standard == extended) continue;
      ++differences;
      SCOPED_TRACE(readable(standard) + " / " + readable(extended));
      EXPECT_TRUE(standard.starts_with(numbered_roll) ||
                  (id == 0 && standard.starts_with(u_entry)));
    }
  }
  // Without this the test would pass with two identical tables, as the checks in the loop apply to
  // differing entries.
  EXPECT_GT(differences, 0);
  EXPECT_EQ(media_source(true, 0, 3), media_source(false, 1, 3));  // t7 in both
}

TEST(DeviceOptionTables, LookupsOutsideTheTables) {
  // The values just below and just above the valid range 0 to 14, and one far beyond it.
  for (int id : {-1, 15, 1000}) {
    SCOPED_TRACE("Device_ID " + std::to_string(id));
    EXPECT_TRUE(output_tray_row(id).empty());
    EXPECT_TRUE(emulation_row(id).empty());
    EXPECT_EQ(output_tray_entry(id, 0), nullptr);
    EXPECT_EQ(emulation_entry(id, 0), nullptr);
    EXPECT_EQ(media_source_count(id), 0u);
    EXPECT_TRUE(sheet_tray_command(id, 4).empty());
    // The size command tables name "all others" for their last group.
    EXPECT_EQ(roll_size_commands(id).data(), roll_size_commands(0).data());
    // Comparing the data pointers shows that both calls return the very same list, not just one of
    // equal content. The fallback differs by kind: rolls share the list of Device_ID 0, sheets
    // that of 10.
    EXPECT_EQ(sheet_size_commands(id).data(), sheet_size_commands(10).data());
    EXPECT_TRUE(roll_standard_names(id).empty());
  }
  EXPECT_EQ(output_tray_entry(8, -1), nullptr);
  EXPECT_EQ(emulation_entry(8, -1), nullptr);
  // Index 24 lies beyond even the longest emulation row, which has 23 entries, while row 0 has 21.
  EXPECT_EQ(emulation_entry(0, 24), nullptr);
  EXPECT_FALSE(neo_media_type(-1).has_value());
  EXPECT_FALSE(neo_media_type(8).has_value());
  EXPECT_TRUE(placement_command(0).empty());
  EXPECT_TRUE(placement_command(4).empty());
}

TEST(DeviceOptionTables, SheetTrayCommands) {
  // The same source number maps to different trays: source 5 selects 4 on Device_ID 6, 6 on 4 and
  // 5 on 10. The first sheet source varies too, as source 3 works on Device_ID 0 but gives empty
  // text on 4. Empty text means that there is no tray command to send.
  struct {
    int device_id, source;
    std::string_view expected;
  } const cases[] = {
      {6, 4, "<ESC><DC2>?6T,0<ESC><SP>"},
      {6, 5, "<ESC><DC2>?6T,4<ESC><SP>"},
      {6, 6, "<ESC><DC2>?6T,5<ESC><SP>"},
      {6, 7, ""},
      {4, 5, "<ESC><DC2>?6T,6<ESC><SP>"},
      {14, 7, "<ESC><DC2>?6T,5<ESC><SP>"},
      {8, 6, "<ESC><DC2>?6T,4<ESC><SP>"},
      {4, 3, ""},
      {0, 3, "<ESC><DC2>?6T,0<ESC><SP>"},
      {10, 5, "<ESC><DC2>?6T,5<ESC><SP>"},
      {2, 6, ""},
      {0, 0, ""},
      {0, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Device_ID " + std::to_string(c.device_id) + " source " +
                 std::to_string(c.source));
    EXPECT_UNITS(sheet_tray_command(c.device_id, c.source), c.expected);
  }
}

// Sizes of a list as "A0P A1L ...", in list order.
std::string sizes_of(std::span<const size_command> list) {
  // The digit arithmetic relies on the order of paper_size: A0 to A4 are 0 to 4 and B1 follows as
  // 5, so B1 gives 5 - 4 = 1. Inserting a size between them would break these strings.
  std::string out;
  for (const size_command& entry : list) {
    if (!out.empty()) out += ' ';
    out += static_cast<char>(entry.size <= paper_size::A4 ? 'A' : 'B');
    out +=
        static_cast<char>('0' + (entry.size <= paper_size::A4 ? static_cast<int>(entry.size)
                                                              : static_cast<int>(entry.size) - 4));
    out += entry.orient == orientation::portrait ? 'P' : 'L';
  }
  return out;
}

TEST(DeviceOptionTables, SizeListsInTestOrder) {
  // The shorter lists below are this one with entries left out, in unchanged order. A0 and B1
  // appear in portrait alone.
  constexpr std::string_view roll_full =
      "A0P A1L A1P A2L A2P A3L A3P A4L A4P B1P B2L B2P B3L B3P B4L B4P";
  struct {
    const char* name;
    std::span<const size_command> list;
    std::string_view expected;
  } const cases[] = {
      {"roll 4", roll_size_commands(4), "A0P A1L A1P A2L A2P A3L A3P A4P B1P B2L B2P B3L B3P B4P"},
      {"roll 13", roll_size_commands(13),
       "A0P A1L A1P A2L A2P A3L A3P A4P B1P B2L B2P B3L B3P B4P"},
      {"roll 7", roll_size_commands(7), roll_full},
      {"roll 12", roll_size_commands(12), roll_full},
      {"roll 0", roll_size_commands(0), "A0P A1L A1P A2L A2P A3L A3P A4L A4P"},
      {"roll 6", roll_size_commands(6), "A0P A1L A1P A2L A2P A3L A3P A4L A4P"},
      {"sheet 4", sheet_size_commands(4),
       "A0P A1L A1P A2L A2P A3L A3P A4P B1P B2L B2P B3L B3P B4P"},
      {"sheet 11", sheet_size_commands(11), roll_full},
      {"sheet 9", sheet_size_commands(9),
       "A0P A1L A1P A2L A2P A3L A3P A4P B1P B2L B2P B3L B3P B4L B4P"},
      {"sheet 10", sheet_size_commands(10), "A0P A1L A1P A2L A2P A3L A3P A4L"},
      {"neo roll", neo_roll_size_commands(media_type::plain), "A2L A3L A3P A4L A4P B3L B4L B4P"},
      {"neo sheet", neo_sheet_size_commands(media_type::special),
       "A2L A3L A3P A4L A4P B3L B4L B4P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sizes_of(c.list), c.expected);
    // Each entry carries its own prefixes, so they are checked against the central size table;
    // otherwise a list could name one size and match another.
    for (const size_command& entry : c.list)
      EXPECT_EQ(entry.prefixes, size_prefixes(entry.size, entry.orient));
  }
}

// What the media sequence sends for a size name: every matching command.
std::u16string commands_for(std::span<const size_command> list, std::u16string_view size_name) {
  // Matches are joined without stopping at the first, so an expected value with a single command
  // also proves that no second entry matched. No match gives an empty string.
  std::u16string out;
  for (const size_command& entry : list)
    if (entry.matches(size_name)) out += entry.command;
  return out;
}

TEST(DeviceOptionTables, SizeCommandsForSizeNames) {
  struct {
    const char* name;
    std::span<const size_command> list;
    std::u16string_view size_name;
    std::string_view expected;
  } const cases[] = {
      {"roll A1 portrait, underscore form", roll_size_commands(0), u"A1_縦",
       "<ESC><DC2>51@A1<ESC><SP>"},
      {"roll A1 landscape", roll_size_commands(0), u"A1横 (594x841)", "<ESC><DC2>51@A1<ESC><SP>"},
      {"roll B4 portrait", roll_size_commands(4), u"B4縦", "<ESC><DC2>51@B4<ESC><SP>"},
      {"roll B4 landscape lacking", roll_size_commands(4), u"B4横", ""},
      {"roll B sizes lacking", roll_size_commands(2), u"B2縦", ""},
      {"sheet A1 portrait", sheet_size_commands(7), u"A1縦", "<ESC><DC2>52@A1R<ESC><SP>"},
      {"sheet B4 landscape", sheet_size_commands(7), u"B4_横", "<ESC><DC2>52@B4<ESC><SP>"},
      {"sheet A4 landscape only", sheet_size_commands(0), u"A4横", "<ESC><DC2>52@A4<ESC><SP>"},
      {"sheet A4 portrait lacking", sheet_size_commands(0), u"A4縦", ""},
      {"sheet A4 landscape lacking", sheet_size_commands(8), u"A4横", ""},
      {"sheet A4 portrait, 8", sheet_size_commands(8), u"A4縦", "<ESC><DC2>52@A4R<ESC><SP>"},
      {"no A0 landscape", sheet_size_commands(7), u"A0横", ""},
      {"orientation sign required", roll_size_commands(7), u"A1", ""},
      {"neo sheet A4 portrait", neo_sheet_size_commands(media_type::tracing), u"A4縦",
       "<ESC><DC2>52@A4.Tracing<ESC><SP>"},
      {"neo sheet A2 landscape", neo_sheet_size_commands(media_type::plain), u"A2_横",
       "<ESC><DC2>52@A2R.Plain<ESC><SP>"},
      {"neo sheet B4 landscape", neo_sheet_size_commands(media_type::recycled), u"B4横",
       "<ESC><DC2>52@B4R.Recycled<ESC><SP>"},
      {"neo roll A3 landscape", neo_roll_size_commands(media_type::special), u"A3横",
       "<ESC><DC2>51@A3.Special<ESC><SP>"},
      {"neo roll A4 portrait", neo_roll_size_commands(media_type::tracing), u"A4_縦",
       "<ESC><DC2>51@A4.Tracing<ESC><SP>"},
      {"neo lacks A2 portrait", neo_roll_size_commands(media_type::plain), u"A2縦", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_UNITS(commands_for(c.list, c.size_name), c.expected);
  }
  // The result is an optional; compared with a plain value, an absent one counts as unequal and
  // does not throw.
  EXPECT_EQ(neo_media_type(5), media_type::tracing);
  EXPECT_EQ(neo_media_type(3), media_type::special);
}

TEST(DeviceOptionTables, SizePrefixesAreNamePlusOrientation) {
  for (const size_name_row& row : size_names) {
    SCOPED_TRACE(readable(row.name));
    for (auto [prefixes, mark] :
         {std::pair{row.portrait, u"縦"}, std::pair{row.landscape, u"横"}}) {
      // An empty first form means the size is not offered in that orientation, and then the
      // underscore form must be empty too.
      if (prefixes[0].empty()) {
        EXPECT_TRUE(prefixes[1].empty());
        continue;
      }
      // For the A1 row this expects A1縦 and A1_縦 in portrait, A1横 and A1_横 in landscape.
      EXPECT_TEXT(prefixes[0], std::u16string(row.name) + mark);
      EXPECT_TEXT(prefixes[1], std::u16string(row.name) + u"_" + mark);
    }
  }
  EXPECT_TRUE(size_prefixes(paper_size::A0, orientation::landscape)[0].empty());
  EXPECT_TRUE(size_prefixes(paper_size::B1, orientation::landscape)[0].empty());
}

TEST(DeviceOptionTables, FixedCommandsWithControlCharacters) {
  // Joins the fixed parts around the number as a sender would: margin_top with 15 gives
  // "MS-1,95,15;". units_of is used to widen the ASCII digits to UTF-16.
  auto numbered = [](const numbered_command& command, int value) {
    return std::u16string(command.before) + units_of(std::to_string(value)) +
           std::u16string(command.after);
  };
  // The first number follows "?5" directly, so 841 and 1189 read as "?5841,1189" in the fixed size
  // command.
  auto two_numbers = [](const two_number_command& command, long first, long second) {
    return std::u16string(command.before) + units_of(std::to_string(first)) +
           std::u16string(command.between) + units_of(std::to_string(second)) +
           std::u16string(command.after);
  };
  // The actual values are owning strings because several are joined from parts; a view would
  // outlive the temporary it points into.
  struct {
    const char* name;
    std::u16string actual;
    std::string_view expected;
  } const cases[] = {
      {"universal exit and PJL", std::u16string(universal_exit_pjl), "<ESC>%-12345X@PJL<CR><LF>"},
      {"job start", std::u16string(job_start), "@PJL JOB<CR><LF>"},
      {"user code", std::u16string(user_code_prefix) + u"1234" + std::u16string(user_code_suffix),
       "@PJL SET USERCODE=<DQ>1234<DQ><CR><LF>"},
      {"punch on", std::u16string(punch.on),
       "@PJL SET PUNCH=ON<CR><LF>@PJL SET PUNCHHOLE=JP2<CR><LF>"},
      {"printer stamp off", std::u16string(printer_stamp.pick(false)),
       "@PJL SET PRINTERSTAMP=OFF<CR><LF>"},
      {"language entry", std::u16string(language_entry_pjl) + std::u16string(language_entry_gl2),
       "@PJL ENTER LANGUAGE=GL2<CR><LF><ESC><DC2>!-1,1,2@GL2<ESC><SP>"},
      {"image red", std::u16string(image_red.pick(true)), "MS-1,72,2,2;"},
      {"top margin", numbered(margin_top, 15), "MS-1,95,15;"},
      {"right margin", numbered(margin_right, 0), "MS-1,98,0;"},
      {"placement right", std::u16string(placement_command(2)), "MS-1,99,2;"},
      {"cut", std::u16string(cut_command), "<ESC><DC2>5@CT<ESC><SP>"},
      {"fixed custom size", two_numbers(custom_size_fixed, 841, 1189),
       "<ESC><DC2>?5841,1189,R<ESC><SP>"},
      {"free custom size", two_numbers(custom_size_free, 1189, 841),
       "<ESC><DC2>?51189,841,T<ESC><SP>"},
      {"HP-GL/2 start", std::u16string(hpgl2_start), "<ESC>%0B;BP;IN;"},
      {"job end",
       std::u16string(job_end_qolve) + std::u16string(universal_exit_pjl) +
           std::u16string(job_end_eoj) + std::u16string(job_end_reset) +
           std::u16string(universal_exit),
       "MS-1,6,2;<ESC>%-12345X@PJL<CR><LF>@PJL EOJ<CR><LF>@PJL RESET<CR><LF><ESC>%-12345X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_UNITS(c.actual, c.expected);
  }
}

TEST(DeviceOptionTables, NamesOfSourcesAndRollStandards) {
  // The whole name must match: a leading zero, a small p, a trailing space or a missing number
  // gives -1. P21 is the highest name accepted, which fits the longest media source row of 22
  // entries.
  struct {
    std::u16string_view name;
    int index;
  } const sources[] = {{u"P0", 0},   {u"P9", 9},  {u"P10", 10}, {u"P21", 21}, {u"P22", -1},
                       {u"P01", -1}, {u"p1", -1}, {u"P", -1},   {u"", -1},    {u"P1 ", -1}};
  for (const auto& source : sources)
    EXPECT_EQ(media_source_index(source.name), source.index) << readable(source.name);

  struct {
    int device_id;
    std::vector<std::u16string_view> names;
  } const rolls[] = {
      {0, {u"Roll_Standard1"}},
      {6, {u"Roll_Standard1", u"Roll_Standard3"}},
      {10, {u"Roll_Standard1", u"Roll_Standard3", u"Roll_Standard5"}},
      {11, {u"Roll_Standard1", u"Roll_Standard5"}},
      {13, {u"Roll_Standard1", u"Roll_Standard5", u"Roll_Standard7"}},
  };
  for (const auto& roll : rolls) {
    std::span<const std::u16string_view> names = roll_standard_names(roll.device_id);
    // std::span has no equality operator, so the names are copied into a vector, which compares
    // length, order and text.
    EXPECT_EQ(std::vector<std::u16string_view>(names.begin(), names.end()), roll.names)
        << "Device_ID " << roll.device_id;
  }
}

}  // namespace
