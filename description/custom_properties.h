// The custom properties the driver reads from the plot configuration: one
// row per custom configuration item, in the order in which they are read,
// with the copy each fills, its kind and the condition under which it is
// read. Reading, --describe and the dialogs all go by this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/custom_property_copies.h"

namespace tvk3 {

// How the item's data is read: its 32-bit integer value, or its text.
enum class property_kind { Long, String };

struct custom_property {
  using number_copy = std::int32_t custom_property_copies::*;
  using text_copy = char16_t (custom_property_copies::*)[user_code_capacity];

  std::u16string_view name;  // case-sensitive
  property_kind kind;
  number_copy number = nullptr;  // Long: the copy that takes the value
  text_copy text = nullptr;      // String: the buffer that takes the kept text (user_code.h)
  // Read only when this copy, filled by an earlier row, is nonzero; null: whenever the item exists.
  number_copy read_when = nullptr;
  // A missing item keeps the previous copy, except where this is set: then the copy is emptied.
  bool cleared_when_missing = false;
  // The copy also sets the full-colour processing mark: true when the item exists and is 0.
  bool marks_full_colour = false;
};

namespace detail {

using copies = custom_property_copies;

constexpr custom_property number(std::u16string_view name, custom_property::number_copy copy) {
  return {.name = name, .kind = property_kind::Long, .number = copy};
}

constexpr custom_property number_when(std::u16string_view name, custom_property::number_copy copy,
                                      custom_property::number_copy flag) {
  return {.name = name, .kind = property_kind::Long, .number = copy, .read_when = flag};
}

}  // namespace detail

inline constexpr std::array custom_properties = {
    detail::number(u"Device_ID", &detail::copies::Device_ID),
    detail::number(u"CanDoOutTray", &detail::copies::CanDoOutTray),
    detail::number_when(u"OutTrayMode", &detail::copies::OutTrayMode,
                        &detail::copies::CanDoOutTray),
    detail::number(u"CanDoEndEmu", &detail::copies::CanDoEndEmu),
    detail::number_when(u"EndEmuMode", &detail::copies::EndEmuMode, &detail::copies::CanDoEndEmu),
    detail::number(u"Mirror", &detail::copies::Mirror),
    detail::number(u"Stamp", &detail::copies::Stamp),
    detail::number(u"CanDoYohaku", &detail::copies::CanDoYohaku),
    detail::number(u"YohakuTop", &detail::copies::YohakuTop),
    detail::number(u"YohakuBottom", &detail::copies::YohakuBottom),
    detail::number(u"CanDoYohaku2", &detail::copies::CanDoYohaku2),
    detail::number(u"YohakuLeft", &detail::copies::YohakuLeft),
    detail::number(u"YohakuRight", &detail::copies::YohakuRight),
    detail::number(u"Fill_Mode", &detail::copies::Fill_Mode),
    detail::number(u"Line_Mode", &detail::copies::Line_Mode),
    detail::number(u"Emulation", &detail::copies::Emulation),
    detail::number(u"CanDoNeo", &detail::copies::CanDoNeo),
    detail::number(u"CanDoRed", &detail::copies::CanDoRed),
    detail::number(u"CanDoPenRed", &detail::copies::CanDoPenRed),
    detail::number(u"PenRed", &detail::copies::PenRed),
    detail::number(u"ImageRed", &detail::copies::ImageRed),
    detail::number(u"CanDoPlotPos", &detail::copies::CanDoPlotPos),
    detail::number(u"PlotPos", &detail::copies::PlotPos),
    detail::number(u"CanDoPunch", &detail::copies::CanDoPunch),
    detail::number(u"Punch", &detail::copies::Punch),
    detail::number(u"CanDoEdgefold", &detail::copies::CanDoEdgefold),
    detail::number(u"Edgefold", &detail::copies::Edgefold),
    detail::number(u"CanDoFolderStamp", &detail::copies::CanDoFolderStamp),
    detail::number(u"FolderStamp", &detail::copies::FolderStamp),
    detail::number(u"CanDoDirectPriSW", &detail::copies::CanDoDirectPriSW),
    detail::number(u"DirectPriSW", &detail::copies::DirectPriSW),
    detail::number(u"CanDoGraySW", &detail::copies::CanDoGraySW),
    custom_property{.name = u"GraySW",
                    .kind = property_kind::Long,
                    .number = &detail::copies::GraySW,
                    .marks_full_colour = true},
    detail::number(u"CanDoUserCode", &detail::copies::CanDoUserCode),
    custom_property{.name = u"UserCode",
                    .kind = property_kind::String,
                    .text = &detail::copies::UserCode,
                    .cleared_when_missing = true},
};

// The row of that name, or null.
constexpr const custom_property* find_custom_property(std::u16string_view name) {
  for (const custom_property& row : custom_properties)
    if (row.name == name) return &row;
  return nullptr;
}

// The row that fills the condition of `row`, or null for a row read whenever it exists.
constexpr const custom_property* condition_of(const custom_property& row) {
  if (row.read_when == nullptr) return nullptr;
  for (const custom_property& earlier : custom_properties)
    if (earlier.number == row.read_when) return &earlier;
  return nullptr;
}

namespace detail {

// Every row is well-formed: one copy of its kind, names and copies used once,
// and a condition that an earlier row fills.
constexpr bool rows_are_consistent() {
  for (std::size_t i = 0; i < custom_properties.size(); ++i) {
    const custom_property& row = custom_properties[i];
    if (row.name.empty()) return false;
    if ((row.kind == property_kind::Long) != (row.number != nullptr && row.text == nullptr))
      return false;
    if ((row.kind == property_kind::String) != (row.text != nullptr && row.number == nullptr))
      return false;
    bool condition_filled_before = row.read_when == nullptr;
    for (std::size_t j = 0; j < i; ++j) {
      const custom_property& earlier = custom_properties[j];
      if (earlier.name == row.name) return false;
      if (row.number != nullptr && earlier.number == row.number) return false;
      if (row.text != nullptr && earlier.text == row.text) return false;
      if (row.read_when != nullptr && earlier.number == row.read_when)
        condition_filled_before = true;
    }
    if (!condition_filled_before) return false;
  }
  return true;
}

}  // namespace detail

static_assert(custom_properties.size() == 35,
              "one row per custom configuration item the driver reads");
static_assert(detail::rows_are_consistent());

}  // namespace tvk3

// Items the plotter definition adds to the default configuration; the driver
// never reads them.
namespace tvk3::property {

using name = std::u16string_view;

inline constexpr name Merge_Control = u"Merge_Control";
inline constexpr name Print_Quality = u"Print_Quality";
inline constexpr name Gamma_Correction = u"Gamma_Correction";

}  // namespace tvk3::property
