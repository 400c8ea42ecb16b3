// The standard image routines: a pixel-buffer image the device does not take
// comes back in the kind of its colour system (bitonal formats converted,
// Index8 through the palette, RGB32 to the nearest pen or dithered to one
// bit), a shared image of another depth comes back at depth 8, one handed
// back at depth 8 comes back as pixel images of its bands, and a device that
// hands a conversion back again loses it to the dropped count, never to a loop.
#include <gtest/gtest.h>

#include <vector>

#include "host/class_factory.h"
#include "host/image_sources.h"
#include "host/progress.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/source_image.h"
#include "host/standard_routines.h"

namespace {

struct recorded_image {
  int kind;  // HT_ACTION_DCI_BITONAL_IMAGE, _INDEX8_IMAGE or _RGB32_IMAGE
  HT_DCI_Point start, end;
  int row_bytes;
  std::vector<unsigned char> pixels;
  int format;
};

// A device that takes the image kind of its colour system and records it;
// everything else keeps the host's standard routines.
class Image_Device : public HT_Plotter_Device_Data {
 public:
  explicit Image_Device(int color_system, int bitonal_format = 2) {
    set_standard_actions(false);
    current_options().set_color_system(color_system);
    current_options().set_bitonal_format(bitonal_format);
    switch (color_system) {
      case HT_COLOR_SYSTEM_MONOCHROME: actions().set(HT_ACTION_DCI_BITONAL_IMAGE, this, &bitonal); break;
      case HT_COLOR_SYSTEM_PEN_INDEXED: actions().set(HT_ACTION_DCI_INDEX8_IMAGE, this, &index8); break;
      default: actions().set(HT_ACTION_DCI_RGB32_IMAGE, this, &rgb32); break;
    }
  }
  static void record(HT_Renderer_Data* d, int kind, const HT_DCI_Point* s, const HT_DCI_Point* e, int length,
                     const unsigned char* p, int format) {
    auto* self = static_cast<Image_Device*>(d);
    const auto h = static_cast<std::size_t>(s->y - e->y + 1);
    self->images.push_back({kind, *s, *e, length, std::vector<unsigned char>(p, p + h * static_cast<std::size_t>(length)), format});
  }
  static void bitonal(HT_Renderer_Data* d, const HT_Rendition*, const HT_DCI_Point* s, const HT_DCI_Point* e,
                      int length, const unsigned char* p, int format) {
    record(d, HT_ACTION_DCI_BITONAL_IMAGE, s, e, length, p, format);
  }
  static void index8(HT_Renderer_Data* d, const HT_Rendition*, const HT_DCI_Point* s, const HT_DCI_Point* e,
                     int length, const unsigned char* p) {
    record(d, HT_ACTION_DCI_INDEX8_IMAGE, s, e, length, p, -1);
  }
  static void rgb32(HT_Renderer_Data* d, const HT_Rendition*, const HT_DCI_Point* s, const HT_DCI_Point* e,
                    int length, const unsigned char* p) {
    record(d, HT_ACTION_DCI_RGB32_IMAGE, s, e, length, p, -1);
  }
  std::vector<recorded_image> images;
};

const HT_DCI_Point corner{10, 20, 0};
const HT_DCI_Point two_by_two_end{11, 19, 0};

// Bitonal formats: 0 MSB first with set = paper, 1 LSB first set = ink,
// 2 MSB first set = ink, 3 LSB first set = paper. The same 8 pixels
// (ink at 0, 1 and 7) in each format come out as format 2 for the device.
TEST(Standard_Images, BitonalFormatsBecomeTheDevicesFormat) {
  struct format_case {
    int format;
    unsigned char byte;
  };
  for (const format_case c : {format_case{0, 0x3E}, {1, 0x83}, {2, 0xC1}, {3, 0x7C}}) {
    Image_Device device(HT_COLOR_SYSTEM_MONOCHROME, 2);
    const unsigned char rows[] = {c.byte, c.byte};
    const HT_DCI_Point end{17, 19, 0};
    const long dropped = HD_Standard_Routine_Dropped();
    HD_Standard_Draw_DCI_Bitonal_Image(&device, nullptr, &corner, &end, 1, rows, c.format);
    ASSERT_EQ(device.images.size(), 1u) << "format " << c.format;
    EXPECT_EQ(device.images[0].format, 2);
    EXPECT_EQ(device.images[0].pixels, (std::vector<unsigned char>{0xC1, 0xC1})) << "format " << c.format;
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
  }
  Image_Device device(HT_COLOR_SYSTEM_MONOCHROME, 2);
  const unsigned char row[] = {0xFF};
  const long dropped = HD_Standard_Routine_Dropped();
  HD_Standard_Draw_DCI_Bitonal_Image(&device, nullptr, &corner, &corner, 1, row, 9);
  EXPECT_TRUE(device.images.empty()) << "a format the host does not know cannot be read";
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped + 1);
}

// On an RGB device: bitonal ink in the rendition's colour on white; Index8
// through the device's palette (index 0 white, an unused entry black).
TEST(Standard_Images, BitonalAndIndex8BecomeRgb32OnAnRgbDevice) {
  Image_Device device(HT_COLOR_SYSTEM_RGB);
  HT_Rendition red;
  red.set_color(HT_RGB32::rgb(255, 0, 0), false);
  const unsigned char bits[] = {0x80, 0x40};  // format 2: ink at 0 in row 0, at 1 in row 1
  HD_Standard_Draw_DCI_Bitonal_Image(&device, &red, &corner, &two_by_two_end, 1, bits, 2);
  ASSERT_EQ(device.images.size(), 1u);
  const recorded_image& rgb = device.images[0];
  EXPECT_EQ(rgb.kind, HT_ACTION_DCI_RGB32_IMAGE);
  EXPECT_EQ(rgb.row_bytes, 8);
  EXPECT_EQ(rgb.start.x, 10);
  EXPECT_EQ(rgb.end.y, 19);
  // Blue, green, red, fourth byte.
  EXPECT_EQ(rgb.pixels, (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 255,
                                                    255, 255, 255, 255, 0, 0, 255, 255}));

  HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
  palette->set_entry(0, HT_RGB32::rgb(1, 2, 3));
  palette->set_entry(4, HT_RGB32::rgb(10, 20, 30));
  device.current_options().set_palette(palette.get());
  const unsigned char indices[] = {0, 4, 5, 4};
  HD_Standard_Draw_DCI_Index8_Image(&device, nullptr, &corner, &two_by_two_end, 2, indices);
  ASSERT_EQ(device.images.size(), 2u);
  EXPECT_EQ(device.images[1].pixels, (std::vector<unsigned char>{255, 255, 255, 255, 30, 20, 10, 255,
                                                                 0, 0, 0, 255, 30, 20, 10, 255}));
}

// On a pen-indexed device RGB32 becomes the nearest pen; on a monochrome one
// it is dithered: black stays ink, white paper.
TEST(Standard_Images, Rgb32BecomesPensOrBits) {
  Image_Device pens(HT_COLOR_SYSTEM_PEN_INDEXED);
  HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
  palette->set_entry(1, HT_RGB32::rgb(0, 0, 0));
  palette->set_entry(2, HT_RGB32::rgb(255, 0, 0));
  palette->set_entry(3, HT_RGB32::rgb(255, 255, 255));
  pens.requested_options().set_palette(palette.get());
  const HT_RGB32 pixels[] = {HT_RGB32::rgb(250, 10, 10), HT_RGB32::rgb(20, 20, 20),
                             HT_RGB32::rgb(240, 240, 240), HT_RGB32::rgb(255, 0, 0)};
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
  HD_Standard_Draw_DCI_RGB32_Image(&pens, nullptr, &corner, &two_by_two_end, 8, bytes);
  ASSERT_EQ(pens.images.size(), 1u);
  EXPECT_EQ(pens.images[0].kind, HT_ACTION_DCI_INDEX8_IMAGE);
  EXPECT_EQ(pens.images[0].pixels, (std::vector<unsigned char>{2, 1, 3, 2}));

  Image_Device mono(HT_COLOR_SYSTEM_MONOCHROME, 0);
  const HT_RGB32 black_white[] = {HT_RGB32::rgb(0, 0, 0), HT_RGB32::rgb(255, 255, 255),
                                  HT_RGB32::rgb(255, 255, 255), HT_RGB32::rgb(0, 0, 0)};
  HD_Standard_Draw_DCI_RGB32_Image(&mono, nullptr, &corner, &two_by_two_end, 8,
                                   reinterpret_cast<const unsigned char*>(black_white));
  ASSERT_EQ(mono.images.size(), 1u);
  EXPECT_EQ(mono.images[0].format, 0);
  // Format 0: MSB first, a set bit is paper.
  EXPECT_EQ(mono.images[0].pixels, (std::vector<unsigned char>{0x7F, 0xBF}));
}

// Rows shorter than the image is wide are not read past their end (the rest
// is white); an image of no width or height draws nothing and is not counted.
TEST(Standard_Images, ShortRowsAndEmptyImages) {
  Image_Device device(HT_COLOR_SYSTEM_RGB);
  const unsigned char one_pixel_rows[] = {0, 0, 0, 0, 0, 0, 0, 0};  // 4 bytes a row: one black pixel
  HD_Standard_Draw_DCI_RGB32_Image(&device, nullptr, &corner, &two_by_two_end, 4, one_pixel_rows);
  ASSERT_EQ(device.images.size(), 1u);
  EXPECT_EQ(device.images[0].pixels, (std::vector<unsigned char>{0, 0, 0, 255, 255, 255, 255, 255,
                                                                 0, 0, 0, 255, 255, 255, 255, 255}));
  const long dropped = HD_Standard_Routine_Dropped();
  const HT_DCI_Point above{11, 21, 0};
  HD_Standard_Draw_DCI_RGB32_Image(&device, nullptr, &corner, &above, 4, one_pixel_rows);
  EXPECT_EQ(device.images.size(), 1u);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
}

// A device that takes shared images of depth 8 only.
class Shared_Image_Device : public Image_Device {
 public:
  Shared_Image_Device() : Image_Device(HT_COLOR_SYSTEM_RGB) { actions().set(HT_ACTION_DCI_IMAGE, this, &shared); }
  static void shared(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* p, HT_Shared_Image* image) {
    auto* self = static_cast<Shared_Image_Device*>(d);
    self->depths.push_back(image->depth);
    if (image->depth != 8 || self->hand_back) HD_Standard_Draw_DCI_Image(d, r, p, image);
  }
  std::vector<int> depths;
  bool hand_back = false;
};

TEST(Standard_Images, SharedImageOfAnotherDepthComesBackAtDepth8) {
  Shared_Image_Device device;
  HT_Source_Image_Settings s;
  s.depth = 24;
  HT_Source_Shared_Image image(HD_Create_Generator("gradient:4x4"), s);
  const long dropped = HD_Standard_Routine_Dropped();
  HD_Standard_Draw_DCI_Image(&device, nullptr, &corner, image.image());
  EXPECT_EQ(device.depths, (std::vector<int>{8}));
  EXPECT_EQ(image.image()->depth, 24) << "the host's image itself is unchanged";
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
}

// Handed back at depth 8, the image comes back as RGB32 images of its bands,
// band after band down the page; nothing is dropped.
TEST(Standard_Images, SharedImageHandedBackComesBackAsPixelImages) {
  Shared_Image_Device device;
  device.hand_back = true;
  const auto source = HD_Create_Generator("noise:600x3000:2");
  HT_Source_Shared_Image image(source, {});
  const long dropped = HD_Standard_Routine_Dropped();
  HD_Standard_Draw_DCI_Image(&device, nullptr, &corner, image.image());
  ASSERT_GE(device.images.size(), 2u) << "an image of 7 MB comes in bands";
  int rows = 0;
  for (const recorded_image& band : device.images) {
    EXPECT_EQ(band.kind, HT_ACTION_DCI_RGB32_IMAGE);
    EXPECT_EQ(band.start.y, corner.y - rows);
    EXPECT_EQ(band.end.x, corner.x + 599);
    rows += band.start.y - band.end.y + 1;
  }
  EXPECT_EQ(rows, 3000);
  std::vector<HT_Image_Pixel> row(600);
  source->read_row(2999, row.data());
  const recorded_image& last = device.images.back();
  const unsigned char* px = last.pixels.data() + last.pixels.size() - 4;
  EXPECT_EQ(px[2], row[599].r);
  EXPECT_EQ(px[0], row[599].b);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
  EXPECT_FALSE(image.band_held());
}

// A device that hands back even what the host converted for it loses the
// image to the dropped count once; the routines do not call each other forever.
TEST(Standard_Images, ConversionHandedBackAgainIsDroppedNotLooped) {
  class Refusing_Device : public HT_Plotter_Device_Data {
   public:
    Refusing_Device() {
      set_standard_actions(false);
      current_options().set_color_system(HT_COLOR_SYSTEM_RGB);
      actions().set(HT_ACTION_DCI_RGB32_IMAGE, this, &hand_back);
    }
    static void hand_back(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* s,
                          const HT_DCI_Point* e, int length, const unsigned char* p) {
      ++static_cast<Refusing_Device*>(d)->calls;
      HD_Standard_Draw_DCI_RGB32_Image(d, r, s, e, length, p);
    }
    int calls = 0;
  };
  Refusing_Device device;
  const unsigned char bits[] = {0x80, 0x40};
  const long dropped = HD_Standard_Routine_Dropped();
  HD_Standard_Draw_DCI_Bitonal_Image(&device, nullptr, &corner, &two_by_two_end, 1, bits, 2);
  EXPECT_EQ(device.calls, 1);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped + 1);
}

// A device whose plotter definition reaches a plot progress monitor, which
// cancels the plot at a chosen query.
struct watched {
  explicit watched(Image_Device& d) {
    HT_Smart_Pointer<HT_App_Shoebox> app(new HT_App_Shoebox);
    app->set_progress_monitor(monitor.get());
    HT_Smart_Pointer<HT_Shoebox> shoebox(new HT_Shoebox);
    shoebox->attach_app_shoebox(app.get());
    definition->set_shoebox(shoebox.get());
    d.set_plotter_definition(definition.get());
  }
  HT_Smart_Pointer<HT_Plot_Progress_Monitor> monitor{new HT_Plot_Progress_Monitor};
  HT_Smart_Pointer<HT_Std_Plotter_Definition> definition{
      new HT_Std_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>())};
};

// A conversion of 1000 rows asks whether the plot is cancelled after every
// 256 rows; once it is, the image is not sent and not counted as dropped.
TEST(Standard_Images, ConversionAnswersCancellationEvery256Rows) {
  const std::vector<unsigned char> pixels(4 * 4 * 1000, 90);  // 4 x 1000 RGB32
  const HT_DCI_Point start{10, 999, 0}, end{13, 0, 0};
  for (const int cancel_at : {0, 1, 3}) {  // 0: never
    SCOPED_TRACE(cancel_at);
    Image_Device device(HT_COLOR_SYSTEM_MONOCHROME);
    watched w(device);
    w.monitor->cancel_at_query(cancel_at);
    const long dropped = HD_Standard_Routine_Dropped();
    HD_Standard_Draw_DCI_RGB32_Image(&device, nullptr, &start, &end, 16, pixels.data());
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
    if (cancel_at == 0) {
      EXPECT_EQ(w.monitor->cancel_queries(), 3) << "after rows 256, 512 and 768";
      EXPECT_EQ(device.images.size(), 1u);
    } else {
      EXPECT_EQ(w.monitor->cancel_queries(), cancel_at);
      EXPECT_TRUE(device.images.empty());
    }
  }
}

// A shared image handed back comes in bands of 1747 rows here (4 MB of
// 600-pixel RGBA rows); its rows are converted with the same question every
// 256 rows, and a cancel stops them with nothing more sent or dropped.
TEST(Standard_Images, BandsHandedBackAnswerCancellationEvery256Rows) {
  const auto source = HD_Create_Generator("noise:600x3000:2");
  for (const int cancel_at : {0, 2, 8}) {  // 0: never; 8: in the second band
    SCOPED_TRACE(cancel_at);
    Shared_Image_Device device;
    device.hand_back = true;
    watched w(device);
    w.monitor->cancel_at_query(cancel_at);
    HT_Source_Shared_Image image(source, {});
    const long dropped = HD_Standard_Routine_Dropped();
    HD_Standard_Draw_DCI_Image(&device, nullptr, &corner, image.image());
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
    EXPECT_FALSE(image.band_held());
    // Rows 256 to 1536 of the first band, 256 to 1024 of the second.
    if (cancel_at == 0) {
      EXPECT_EQ(w.monitor->cancel_queries(), 10);
      EXPECT_EQ(device.images.size(), 2u);
    } else {
      EXPECT_EQ(w.monitor->cancel_queries(), cancel_at);
      EXPECT_EQ(device.images.size(), cancel_at <= 6 ? 0u : 1u);
    }
  }
}

// A band the image itself gives up because the plot was cancelled (the
// host's cancel query) is no primitive the host could not draw.
TEST(Standard_Images, BandGivenUpOnCancelIsNotCountedAsDropped) {
  Shared_Image_Device device;
  device.hand_back = true;
  watched w(device);
  w.monitor->cancel_at_query(1);  // the routine's own question after the band
  HD_Set_Shared_Image_Cancel_Query([] { return true; });
  HT_Source_Shared_Image image(HD_Create_Generator("noise:600x3000:2"), {});
  const long dropped = HD_Standard_Routine_Dropped();
  HD_Standard_Draw_DCI_Image(&device, nullptr, &corner, image.image());
  HD_Set_Shared_Image_Cancel_Query(nullptr);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
  EXPECT_TRUE(device.images.empty());
  EXPECT_FALSE(image.band_held());
}

}  // namespace
