// The custom properties as the dialogs see them: one value per property with
// the reference to its configuration item, read by the dialogs' rule and
// written back as new custom data on OK. The names are those of the custom
// property table; the dialogs read only a part of them, in their own order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/custom.h"
#include "host/plotter_objects.h"
#include "host/smart_pointer.h"

namespace tvk3::dialogs {

// Every property a dialog reads, in the order of the fullest property list.
enum class prop : std::uint8_t {
  Device_ID,
  CanDoOutTray,
  OutTrayMode,
  CanDoEndEmu,
  EndEmuMode,
  Fill_Mode,
  Line_Mode,
  Mirror,
  Stamp,
  CanDoYohaku,
  YohakuTop,
  YohakuBottom,
  CanDoYohaku2,
  YohakuLeft,
  YohakuRight,
  CanDoNeo,
  CanDoRed,
  CanDoPenRed,
  PenRed,
  ImageRed,
  CanDoPlotPos,
  PlotPos,
  CanDoPunch,
  Punch,
  CanDoEdgefold,
  Edgefold,
  CanDoFolderStamp,
  FolderStamp,
  CanDoDirectPriSW,
  DirectPriSW,
  CanDoGraySW,
  GraySW,
  CanDoUserCode,
  UserCode,
};

inline constexpr std::size_t prop_count = static_cast<std::size_t>(prop::UserCode) + 1;

// The configuration item name of a property.
std::u16string_view property_name(prop p);

// The value a property takes when its capability is absent (the dialog's
// starting value as well): 0, except PlotPos, DirectPriSW and GraySW (1).
std::int32_t absent_value(prop p);

// The properties read after PlotPos by variant 3, and after the base list by variant 4.
inline constexpr std::array finishing_properties = {
    prop::CanDoPunch,       prop::Punch,       prop::CanDoEdgefold,    prop::Edgefold,
    prop::CanDoFolderStamp, prop::FolderStamp, prop::CanDoDirectPriSW, prop::DirectPriSW,
    prop::CanDoGraySW,      prop::GraySW,      prop::CanDoUserCode,    prop::UserCode,
};
inline constexpr std::array colour_and_code_properties = {prop::CanDoGraySW, prop::GraySW,
                                                          prop::CanDoUserCode, prop::UserCode};

// The base properties after the two lists: the order in which they are read
// when the dialog opens and written on OK (after the two list modes).
inline constexpr std::array base_properties = {
    prop::Fill_Mode,    prop::Line_Mode,    prop::Mirror,       prop::Stamp,      prop::CanDoYohaku,
    prop::YohakuTop,    prop::YohakuBottom, prop::CanDoYohaku2, prop::YohakuLeft, prop::YohakuRight,
    prop::CanDoNeo,     prop::CanDoRed,     prop::CanDoPenRed,  prop::PenRed,     prop::ImageRed,
    prop::CanDoPlotPos, prop::PlotPos,
};

// The values and item references of one dialog. Reading goes through the
// definition's current configuration and capabilities; every reference taken
// is held until the object is destroyed.
class dialog_properties {
 public:
  dialog_properties();

  // Takes the custom capabilities and configuration of the definition's
  // current plotter capabilities and configuration (either may be missing).
  void attach(const HT_Plotter_Definition& definition);

  // True when the custom capability of that property exists.
  bool offered(prop p) const;

  // The read rule: looks up and keeps the item, then takes its integer
  // value when the capability exists, else the absent value. A missing item
  // or item data counts as 0. UserCode is read as text instead.
  void read(prop p);
  void read(std::span<const prop> list) {
    for (prop p : list) read(p);
  }

  std::int32_t& operator[](prop p) { return m_values[index(p)]; }
  std::int32_t operator[](prop p) const { return m_values[index(p)]; }
  std::u16string& user_code() { return m_user_code; }
  const std::u16string& user_code() const { return m_user_code; }

  // Gives the item of a numeric property new Long data holding its value.
  // A property without an item is skipped.
  void write(prop p) const;
  void write(std::span<const prop> list) const {
    for (prop p : list) write(p);
  }
  // Gives the UserCode item new String data holding `text`; skipped without an item.
  void write_user_code(std::u16string_view text) const;

 private:
  static std::size_t index(prop p) { return static_cast<std::size_t>(p); }

  HT_Smart_Pointer<HT_Custom_Capabilities> m_capabilities;
  HT_Smart_Pointer<HT_Custom_Configurations> m_configuration;
  std::array<std::int32_t, prop_count> m_values{};
  std::array<HT_Smart_Pointer<HT_Custom_Config_Item>, prop_count> m_items;
  std::u16string m_user_code;
};

}  // namespace tvk3::dialogs
