// The optional commands a printer model may understand: two custom
// capabilities of the model file, each a bit set, and the bits the driver
// tests. A capability the model does not declare counts as 0 (no bit set).
#pragma once

#include <cstdint>
#include <string_view>

namespace tvk3::optional_commands {

// Optional HP-GL/2 commands.
inline constexpr std::u16string_view hpgl2_capability = u"Optional_HPGL2_Cmds_Supported";
inline constexpr std::uint32_t encoded_polylines = 0x01;  // PE encoded polylines instead of PA/PD
inline constexpr std::uint32_t merge_control = 0x80;      // MC merge control and TR transparency

// Optional RTL commands.
inline constexpr std::u16string_view rtl_capability = u"Optional_RTL_Cmds_Supported";
inline constexpr std::uint32_t image_reduction = 0x40;  // the printer reduces images itself

}  // namespace tvk3::optional_commands
