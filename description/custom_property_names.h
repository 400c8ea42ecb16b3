// Names of the custom properties: custom configuration items of the plot
// configuration and custom capabilities of the plotter capabilities. Names
// are case-sensitive.
#pragma once

#include <string_view>

namespace tvk3::property {

using name = std::u16string_view;

// Custom configuration items, in the order the driver reads them.
inline constexpr name Device_ID = u"Device_ID";
inline constexpr name CanDoOutTray = u"CanDoOutTray";
inline constexpr name OutTrayMode = u"OutTrayMode";
inline constexpr name CanDoEndEmu = u"CanDoEndEmu";
inline constexpr name EndEmuMode = u"EndEmuMode";
inline constexpr name Mirror = u"Mirror";
inline constexpr name Stamp = u"Stamp";
inline constexpr name CanDoYohaku = u"CanDoYohaku";
inline constexpr name YohakuTop = u"YohakuTop";
inline constexpr name YohakuBottom = u"YohakuBottom";
inline constexpr name CanDoYohaku2 = u"CanDoYohaku2";
inline constexpr name YohakuLeft = u"YohakuLeft";
inline constexpr name YohakuRight = u"YohakuRight";
inline constexpr name Fill_Mode = u"Fill_Mode";
inline constexpr name Line_Mode = u"Line_Mode";
inline constexpr name Emulation = u"Emulation";
inline constexpr name CanDoNeo = u"CanDoNeo";
inline constexpr name CanDoRed = u"CanDoRed";
inline constexpr name CanDoPenRed = u"CanDoPenRed";
inline constexpr name PenRed = u"PenRed";
inline constexpr name ImageRed = u"ImageRed";
inline constexpr name CanDoPlotPos = u"CanDoPlotPos";
inline constexpr name PlotPos = u"PlotPos";
inline constexpr name CanDoPunch = u"CanDoPunch";
inline constexpr name Punch = u"Punch";
inline constexpr name CanDoEdgefold = u"CanDoEdgefold";
inline constexpr name Edgefold = u"Edgefold";
inline constexpr name CanDoFolderStamp = u"CanDoFolderStamp";
inline constexpr name FolderStamp = u"FolderStamp";
inline constexpr name CanDoDirectPriSW = u"CanDoDirectPriSW";
inline constexpr name DirectPriSW = u"DirectPriSW";
inline constexpr name CanDoGraySW = u"CanDoGraySW";
inline constexpr name GraySW = u"GraySW";
inline constexpr name CanDoUserCode = u"CanDoUserCode";
inline constexpr name UserCode = u"UserCode";

// Custom capabilities holding bit sets of optional commands.
inline constexpr name Optional_HPGL2_Cmds_Supported = u"Optional_HPGL2_Cmds_Supported";
inline constexpr name Optional_RTL_Cmds_Supported = u"Optional_RTL_Cmds_Supported";

// Items the plotter definition adds to the default configuration.
inline constexpr name Merge_Control = u"Merge_Control";
inline constexpr name Print_Quality = u"Print_Quality";
inline constexpr name Gamma_Correction = u"Gamma_Correction";

}  // namespace tvk3::property
