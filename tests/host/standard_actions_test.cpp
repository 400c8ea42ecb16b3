// The action table and the standard routines: installation by index with the
// device pointer, keep_existing, the host front end, the rounding of
// floating-point primitives and the count of primitives that were dropped.
#include <gtest/gtest.h>

#include <vector>

#include "host/actions.h"
#include "host/plotter_objects.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/standard_routines.h"

namespace {

// A device that records the integer primitives the host hands it.
class Recording_Device : public HT_Plotter_Device_Data {
 public:
  Recording_Device() {
    set_standard_actions(false);
    actions().set(HT_ACTION_DCI_POLYLINE, this, &polyline);
    actions().set(HT_ACTION_DCI_POLYGON_WITH_COLOR, this, &polygon);
  }
  static void polyline(HT_Renderer_Data* d, const HT_Rendition*, int count,
                       const HT_DCI_Point* points) {
    auto* self = static_cast<Recording_Device*>(d);
    self->lines.emplace_back(points, points + count);
  }
  static void polygon(HT_Renderer_Data* d, const HT_Rendition*, int count,
                      const HT_DCI_Point* points, const HT_RGB32*) {
    auto* self = static_cast<Recording_Device*>(d);
    self->polygons.emplace_back(points, points + count);
  }
  std::vector<std::vector<HT_DCI_Point>> lines;
  std::vector<std::vector<HT_DCI_Point>> polygons;
};

TEST(Standard_Actions, InstalledWithTheDevicePointer) {
  HT_Plotter_Device_Data device;
  device.set_standard_actions(false);
  for (int index : {38, 73, 75, 13, 83, 87, 89, 91, 37, 12, 82, 86, 93, 94, 95, 96, 97}) {
    const HT_Action_Record& record = device.actions()[index];
    EXPECT_NE(record.callback, nullptr) << "index " << index;
    EXPECT_EQ(record.device, &device) << "index " << index;
    EXPECT_TRUE(record.enabled) << "index " << index;
    EXPECT_EQ(record.reserved, 0) << "index " << index;
  }
  EXPECT_EQ(device.actions()[HT_ACTION_DEVICE_ESCAPE].callback, nullptr);
}

// Routines are compared by what they do, not by address: on Windows the address
// of a function of another DLL, taken here, is that of an import thunk.
TEST(Standard_Actions, InstalledRoutinesDoTheirWork) {
  Recording_Device device;
  device.set_standard_actions(false);
  device.actions().set(HT_ACTION_DCI_POLYLINE, &device, &Recording_Device::polyline);
  const HT_Point point{1.5f, 2.4f, 0};
  device.actions().get<HT_DC_Polyline_Action>(HT_ACTION_DC_POLYLINE)(&device, nullptr, 1, &point);
  ASSERT_EQ(device.lines.size(), 1u) << "the DC polyline routine hands the line to the device";
  EXPECT_EQ(device.lines[0][0].x, 2);

  const long before = HD_Standard_Routine_Dropped();
  const HT_DCI_Point corner{0, 0, 0};
  device.actions().get<HT_DCI_Polygon_Action>(HT_ACTION_DCI_POLYGON_WITH_COLOR)(&device, nullptr, 1,
                                                                                &corner, nullptr);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 1);
}

TEST(Standard_Actions, KeepExistingLeavesTheDevicesCallbacks) {
  Recording_Device device;
  device.set_standard_actions(true);
  EXPECT_EQ(device.actions().get<HT_DCI_Polyline_Action>(HT_ACTION_DCI_POLYLINE),
            &Recording_Device::polyline);
  device.set_standard_actions(false);
  EXPECT_NE(device.actions().get<HT_DCI_Polyline_Action>(HT_ACTION_DCI_POLYLINE),
            &Recording_Device::polyline);
  const long before = HD_Standard_Routine_Dropped();
  const HT_DCI_Point point{1, 1, 0};
  HD_Action_DCI_Polyline(&device, nullptr, 1, &point);
  EXPECT_TRUE(device.lines.empty());
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 1) << "the standard routine has it now";
}

TEST(Standard_Actions, FrontEndRunsOnlyEnabledRecords) {
  Recording_Device device;
  const HT_DCI_Point points[] = {{1, 2, 0}, {3, 4, 0}};
  HD_Action_DCI_Polyline(&device, nullptr, 2, points);
  ASSERT_EQ(device.lines.size(), 1u);
  EXPECT_EQ(device.lines[0][1].y, 4);
  device.actions()[HT_ACTION_DCI_POLYLINE].enabled = false;
  HD_Action_DCI_Polyline(&device, nullptr, 2, points);
  EXPECT_EQ(device.lines.size(), 1u);
}

TEST(Standard_Actions, FrontEndPassesTheRecordsDevice) {
  Recording_Device target;
  HT_Plotter_Device_Data caller;
  caller.actions().set(HT_ACTION_DCI_POLYLINE, &target, &Recording_Device::polyline);
  const HT_DCI_Point point{5, 6, 0};
  HD_Action_DCI_Polyline(&caller, nullptr, 1, &point);
  EXPECT_EQ(target.lines.size(), 1u);
}

TEST(Standard_Actions, DcPolylineIsRoundedToDevicePixels) {
  struct Case {
    HT_Point point;
    int x, y;
  };
  const Case cases[] = {
      {{10.5f, -2.5f, 0}, 11, -2}, {{0.0f, -0.0f, 0}, 0, 0},
      {{0.49f, -0.49f, 0}, 0, 0},  {{3.5f, -3.5f, 0}, 4, -3},
      {{-0.5f, 0.5f, 0}, 0, 1},    {{-3.6f, 3.6f, 0}, -4, 4},
      {{-1.0f, 1.0f, 0}, -1, 1},   {{1016.4f, -1016.4f, 0}, 1016, -1016},
      {{-10.5f, 7.2f, 0}, -10, 7},
  };
  std::vector<HT_Point> points;
  for (const Case& c : cases) points.push_back(c.point);
  Recording_Device device;
  HD_Standard_Draw_DC_Polyline(&device, nullptr, static_cast<int>(points.size()), points.data());
  ASSERT_EQ(device.lines.size(), 1u);
  ASSERT_EQ(device.lines[0].size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(device.lines[0][i].x, cases[i].x) << "x of " << cases[i].point.x;
    EXPECT_EQ(device.lines[0][i].y, cases[i].y) << "y of " << cases[i].point.y;
  }
}

TEST(Standard_Actions, DcPolygonWithinTheLimitComesBackRounded) {
  Recording_Device device;
  const HT_Point triangle[] = {{0.4f, 0.6f, 0}, {10.5f, 0, 0}, {5, -2.5f, 0}};
  const HT_RGB32 color = HT_RGB32::rgb(1, 2, 3);
  HD_Standard_Draw_DC_Polygon(&device, nullptr, 3, triangle, &color);
  ASSERT_EQ(device.polygons.size(), 1u);
  EXPECT_EQ(device.polygons[0][0].y, 1);
  EXPECT_EQ(device.polygons[0][1].x, 11);
  EXPECT_EQ(device.polygons[0][2].y, -2);

  const std::vector<HT_Point> largest(1024, HT_Point{1, 1, 0});
  HD_Standard_Draw_DC_Polygon(&device, nullptr, 1024, largest.data(), &color);
  EXPECT_EQ(device.polygons.size(), 2u);
}

TEST(Standard_Actions, WhatCannotBeBrokenDownYetIsCounted) {
  Recording_Device device;
  const HT_RGB32 color = HT_RGB32::rgb(0, 0, 0);
  const std::vector<HT_Point> too_many(1025, HT_Point{1, 1, 0});
  const long before = HD_Standard_Routine_Dropped();
  HD_Standard_Draw_DC_Polygon(&device, nullptr, 1025, too_many.data(), &color);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 1);

  HT_Smart_Pointer<HT_Rendition> clipped(new HT_Rendition);
  clipped->set_contour_clip(new HT_Contour_Set_Data);
  HD_Standard_Draw_DC_Polygon(&device, clipped.get(), 3, too_many.data(), &color);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 2);

  const HT_DCI_Point center{100, 100, 0}, radii{50, 50, 0};
  HD_Action_DCI_Elliptical_Arc(&device, nullptr, &center, &radii, 0, 3.14, 0, &color);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 3);
  EXPECT_TRUE(device.polygons.empty());
}

TEST(Standard_Actions, BaseDefaults) {
  HT_Plotter_Device_Data device;
  EXPECT_EQ(device.renderer_query(), 0);
  EXPECT_EQ(&device.get_requested_options(), &device.requested_options());
  EXPECT_EQ(&device.get_requested_renderer_options(), &device.requested_options());
  device.requested_options().set_window_size(100, 50);
  device.requested_options().set_color_system(HT_COLOR_SYSTEM_PEN_INDEXED);
  EXPECT_FALSE(device.is_pen_indexed_device()) << "the current options are not derived yet";
  device.optimize_current_options();
  EXPECT_TRUE(device.is_pen_indexed_device());
  EXPECT_EQ(device.current_options().window_extent().x_max, 99);
  EXPECT_EQ(device.establish_all(), 0);
  HT_Int_Rectangle band{1, 2, 3, 4};
  EXPECT_EQ(device.begin_banding(), 0);
  EXPECT_FALSE(device.next_band(band));
  EXPECT_EQ(band.y_max, 4);
  device.set_plot_transparency(true);
  EXPECT_TRUE(device.get_plot_transparency());
  HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
  device.set_error_handler(handler);
  HT_Smart_Pointer<HT_Plotter_Definition> definition(device.create_plotter_definition());
  ASSERT_FALSE(definition.is_null());
  EXPECT_EQ(definition->get_error_handler().get(), handler.get());
  EXPECT_TRUE(device.set_plotter_definition(definition.get()));
}

}  // namespace
