// Reading the custom properties of a plot configuration into the copies, row
// by row of the custom property table, and reading a capability's bit set.
// Header-only, so that the host application can see what the driver reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "description/custom_properties.h"
#include "description/user_code.h"
#include "host/custom.h"

namespace tvk3 {

// Fills `copies` from the items, in table order. A missing item (or a
// missing collection) keeps the previous copy, except rows cleared when
// missing; a conditional row is skipped while its condition copy is 0.
// Every reference to the host's objects is released before it returns.
inline void read_custom_configuration(const HT_Custom_Configurations* items,
                                      custom_property_copies& copies) {
  for (const custom_property& row : custom_properties) {
    if (row.read_when != nullptr && copies.*row.read_when == 0) continue;
    HT_Smart_Pointer<HT_Custom_Data> data;
    if (items != nullptr)
      if (HT_Smart_Pointer<HT_Custom_Config_Item> item = items->get_custom_config_item(row.name))
        data = item->get_data();
    if (row.kind == property_kind::Long) {
      if (data) copies.*row.number = data->long_value();
      if (row.marks_full_colour) copies.full_colour_processing = data && copies.*row.number == 0;
    } else {
      char16_t(&buffer)[user_code_capacity] = copies.*row.text;
      if (data || row.cleared_when_missing) std::fill(std::begin(buffer), std::end(buffer), u'\0');
      if (data) {
        const HT_String text = data->string_value();
        const std::u16string_view kept = user_code_kept(text.str());
        std::copy(kept.begin(), kept.end(), buffer);
      }
    }
  }
}

// The value of the capability of that name as a bit set; 0 when the
// capabilities, the capability or its value are missing.
inline std::uint32_t read_custom_capability(const HT_Custom_Capabilities* caps,
                                            std::u16string_view name) {
  if (caps == nullptr) return 0;
  HT_Smart_Pointer<HT_Custom_Capability> cap = caps->get_custom_capability(name);
  if (!cap) return 0;
  HT_Smart_Pointer<HT_Custom_Data> value = cap->get_value();
  return value ? static_cast<std::uint32_t>(value->long_value()) : 0;
}

}  // namespace tvk3
