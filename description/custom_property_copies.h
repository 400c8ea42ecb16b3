// The driver's own copies of the custom properties of the plot configuration,
// read in one pass when the driver is given a plotter definition (the table
// in custom_properties.h says which item fills which copy). Every copy starts
// at 0 and the user code buffer empty.
#pragma once

#include <cstdint>

#include "description/user_code.h"

namespace tvk3 {

struct custom_property_copies {
  std::int32_t Device_ID = 0;
  std::int32_t CanDoOutTray = 0;
  std::int32_t OutTrayMode = 0;
  std::int32_t CanDoEndEmu = 0;
  std::int32_t EndEmuMode = 0;
  std::int32_t Mirror = 0;
  std::int32_t Stamp = 0;
  std::int32_t CanDoYohaku = 0;
  std::int32_t YohakuTop = 0;
  std::int32_t YohakuBottom = 0;
  std::int32_t CanDoYohaku2 = 0;
  std::int32_t YohakuLeft = 0;
  std::int32_t YohakuRight = 0;
  std::int32_t Fill_Mode = 0;
  std::int32_t Line_Mode = 0;
  std::int32_t Emulation = 0;
  std::int32_t CanDoNeo = 0;
  std::int32_t CanDoRed = 0;
  std::int32_t CanDoPenRed = 0;
  std::int32_t PenRed = 0;
  std::int32_t ImageRed = 0;
  std::int32_t CanDoPlotPos = 0;
  std::int32_t PlotPos = 0;
  std::int32_t CanDoPunch = 0;
  std::int32_t Punch = 0;
  std::int32_t CanDoEdgefold = 0;
  std::int32_t Edgefold = 0;
  std::int32_t CanDoFolderStamp = 0;
  std::int32_t FolderStamp = 0;
  std::int32_t CanDoDirectPriSW = 0;
  std::int32_t DirectPriSW = 0;
  std::int32_t CanDoGraySW = 0;
  std::int32_t GraySW = 0;
  std::int32_t CanDoUserCode = 0;
  char16_t UserCode[user_code_capacity] = {};
  // The GraySW item exists and is 0: pens 1 to 7 follow the colours in use.
  bool full_colour_processing = false;
};

}  // namespace tvk3
