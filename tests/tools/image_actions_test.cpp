// The picture file's image actions: every unusable field is refused with a
// message naming the action, the field and what is expected; image files are
// found relative to the picture file's folder; and what the actions hand the
// device (corners, row lengths, pixels, the shared image's settings).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions.h"
#include "host/renderer.h"
#include "host/shared_image.h"
#include "image_actions.h"
#include "image_file_cache.h"
#include "usage_error.h"

#ifndef TEST_PICTURES
#  error "TEST_PICTURES names the folder of the test pictures"
#endif

namespace {

using json = nlohmann::json;

// Prepares image actions from JSON text and, where they are accepted, runs the resulting callable
// on a recording device. The refusal table needs no device, since preparation alone has to throw.
// The recorder registers static handlers in its own action table and keeps what they receive in
// fields, which the tests read after each run. File names resolve against a folder set outside the
// actions, which the fixture sets before each of its tests and clears afterwards. The decoding
// test works with the change in a running count, so files decoded by earlier tests do not disturb
// it.
struct bad_case {
  const char* name;
  const char* action;   // JSON text of one action
  const char* message;  // what the message must hold after "picture 1, action 1: "
};

// clang-format off
const bad_case bad_cases[] = {
  {"kind missing",          R"({"op":"image","start":[0,10],"end":[9,0],"fill":[0,0,0]})", "\"kind\" is missing"},
  {"kind unknown",          R"({"op":"image","kind":"rgb24","start":[0,10],"end":[9,0],"fill":[0,0,0]})", "\"kind\": expected \"bitonal\", \"index8\" or \"rgb32\""},
  {"kind not text",         R"({"op":"image","kind":3,"start":[0,10],"end":[9,0],"fill":[0,0,0]})", "\"kind\": expected a text that is not empty"},
  {"start missing",         R"({"op":"image","kind":"rgb32","end":[9,0],"fill":[0,0,0]})", "\"start\" is missing"},
  {"end not a point",       R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9],"fill":[0,0,0]})", "\"end\": expected a point [x, y]"},
  {"start fraction",        R"({"op":"image","kind":"rgb32","start":[0.5,10],"end":[9,0],"fill":[0,0,0]})", "\"start\": expected an integer"},
  {"end above start",       R"({"op":"image","kind":"rgb32","start":[0,0],"end":[9,10],"fill":[0,0,0]})", "\"end\": expected a point not above \"start\""},
  {"too many pixels",       R"({"op":"image","kind":"rgb32","start":[0,100000],"end":[99999,0],"fill":[0,0,0]})", "at most 50000000 pixels are taken"},
  {"sides beyond 32 bits",  R"({"op":"image","kind":"rgb32","start":[-2147483648,2147483647],"end":[2147483647,-2147483648],"fill":[0,0,0]})", "the image is 4294967296 x 4294967296 pixels; at most 50000000 pixels are taken"},
  {"one side too long",     R"({"op":"image","kind":"rgb32","start":[0,0],"end":[2147483647,0],"fill":[0,0,0]})", "the image is 2147483648 x 1 pixels; at most 50000000 pixels are taken"},
  {"neither file nor fill", R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0]})", "give one of \"file\", \"generator\" and \"fill\""},
  {"file and fill",         R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0],"fill":[0,0,0],"file":"images/badge.png"})", "give one of \"file\", \"generator\" and \"fill\", not more"},
  {"fill out of range",     R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0],"fill":[0,0,256]})", "\"fill\": expected colour components from 0 to 255"},
  {"file missing",          R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0],"file":"images/absent.png"})", "\"file\": cannot read the image file "},
  {"file not an image",     R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0],"file":"two_pictures.json"})", "\"file\": the image file "},
  {"file empty name",       R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0],"file":""})", "\"file\": expected a text that is not empty"},
  {"format for rgb32",      R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0],"fill":[0,0,0],"bitonal_format":2})", "\"bitonal_format\" belongs to images of kind \"bitonal\""},
  {"format unknown",        R"({"op":"image","kind":"bitonal","start":[0,10],"end":[9,0],"fill":[0,0,0],"bitonal_format":7})", "\"bitonal_format\": expected a bitonal format of the host (0 to 3)"},
  {"point missing",         R"({"op":"shared_image","generator":"gradient:4x4"})", "\"point\" is missing"},
  {"float point not float", R"({"op":"shared_image","float":true,"point":[1e39,0],"generator":"gradient:4x4"})", "\"point\": expected a number in the range of a 32-bit float"},
  {"float point beyond 32 bits", R"({"op":"shared_image","float":true,"point":[1e30,0],"generator":"gradient:4x4"})", "\"point\": expected a point whose coordinates lie within the 32-bit range of device coordinates"},
  {"float point just beyond",    R"({"op":"shared_image","float":true,"point":[0,-2147483904.0],"generator":"gradient:4x4"})", "\"point\": expected a point whose coordinates lie within"},
  {"float flag not bool",   R"({"op":"shared_image","float":1,"point":[0,0],"generator":"gradient:4x4"})", "\"float\": expected true or false"},
  {"neither source",        R"({"op":"shared_image","point":[0,0]})", "give one of \"file\" and \"generator\""},
  {"both sources",          R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","file":"images/badge.png"})", "give one of \"file\" and \"generator\", not more"},
  {"generator unknown",     R"({"op":"shared_image","point":[0,0],"generator":"plasma:4x4"})", "\"generator\": generator \"plasma:4x4\": unknown generator"},
  {"generator size",        R"({"op":"shared_image","point":[0,0],"generator":"noise:0x4:1"})", "expected the size as WxH"},
  {"depth fraction",        R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","depth":8.5})", "\"depth\": expected an integer"},
  {"pixel kind text",       R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","pixel_kind":"rgb"})", "\"pixel_kind\": expected an integer"},
  {"color count huge",      R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","color_count":4294967296})", "\"color_count\": expected an integer in the 32-bit range"},
  {"transparent not bool",  R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","transparent_background":"yes"})", "\"transparent_background\": expected true or false"},
  {"alternate not bool",    R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","alternate_mode":0})", "\"alternate_mode\": expected true or false"},
  {"color short",           R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","color":[1,2]})", "\"color\": expected [r, g, b]"},
  {"clip not array",        R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","clip":5})", "\"clip\": expected an array of points"},
  {"clip two points",       R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","clip":[[0,0],[5,5]]})", "\"clip\": expected at least 3 points"},
  {"clip twice",            R"({"op":"shared_image","point":[0,0],"generator":"gradient:4x4","clip":[[0,0],[5,5],[0,5]],"rendition":{"contour_clip":[[0,0],[5,5],[0,5]]}})", "give the clip either as \"clip\" or as \"rendition.contour_clip\", not both"},
};
// clang-format on

class Image_Actions : public ::testing::Test {
 protected:
  // Relative names in the JSON texts, such as images/badge.png, are looked up below this folder.
  void SetUp() override { tvk3_plot::set_image_folder(TEST_PICTURES); }
  // The setting outlives the fixture object, so it is cleared here; this also drops the temporary
  // folder that the decoding test puts in its place and then deletes.
  void TearDown() override { tvk3_plot::set_image_folder(""); }
};

TEST_F(Image_Actions, UnusableFieldsAreRefusedByName) {
  for (const bad_case& c : bad_cases) {
    try {
      // The returned callable is not run: the refusal has to come while the action is prepared. An
      // action that is accepted reaches the failure line below, and the loop goes on with the next
      // case. An exception of another type, such as a parse error in the table's own JSON, is not
      // caught here and fails the test.
      tvk3_plot::prepare_action(json::parse(c.action), "picture 1, action 1");
      ADD_FAILURE() << c.name << ": taken";
    } catch (const tvk3_plot::usage_error& e) {
      // rfind with position 0 can match only at the very start, so this is a "begins with" test.
      EXPECT_EQ(e.message.rfind("picture 1, action 1: ", 0), 0u) << c.name << ": " << e.message;
      // The fragment may stand anywhere in the message, so a row can leave out parts that vary,
      // such as the full path of an image file.
      EXPECT_NE(e.message.find(c.message), std::string::npos) << c.name << ": " << e.message;
    }
  }
}

TEST(Image_Folder, FolderOfAPicturePath) {
  EXPECT_EQ(tvk3_plot::folder_of("pictures/a.json"), "pictures");
  EXPECT_EQ(tvk3_plot::folder_of("a.json"), "");
  // The root keeps its slash; without it the result would be the empty text that the line above
  // expects for a name with no folder.
  EXPECT_EQ(tvk3_plot::folder_of("/a.json"), "/");
  // A backslash separates folders as well, and the drive stays part of the result.
  EXPECT_EQ(tvk3_plot::folder_of("c:\\work\\a.json"), "c:\\work");
}

// A device that records the image actions it gets.
class Image_Recorder : public HT_Plotter_Device_Data {
 public:
  // The colour system is set before an action is prepared or run on the device. Each handler is
  // registered together with this object, and the static functions cast the device pointer they
  // receive back to the recorder to reach its fields.
  explicit Image_Recorder(int color_system) {
    current_options().set_color_system(color_system);
    actions().set(HT_ACTION_DCI_BITONAL_IMAGE, this, &bitonal);
    actions().set(HT_ACTION_DCI_INDEX8_IMAGE, this, &index8);
    actions().set(HT_ACTION_DCI_RGB32_IMAGE, this, &rgb32);
    actions().set(HT_ACTION_DCI_IMAGE, this, &shared);
    actions().set(HT_ACTION_DC_IMAGE, this, &shared_float);
  }
  // The three pixel image handlers meet here. The format is the real one for bitonal images, while
  // index8 and rgb32 pass -8 and -32, values outside the bitonal formats 0 to 3, so a test can
  // tell from the field which handler ran.
  static void keep(HT_Renderer_Data* d, const HT_DCI_Point* s, const HT_DCI_Point* e, int length,
                   const unsigned char* p, int format) {
    auto* self = static_cast<Image_Recorder*>(d);
    self->start = *s;
    self->end = *e;
    self->row_bytes = length;
    self->format = format;
    // Start is the top row and end the bottom row, both included: y from 51 down to 50 with 12
    // bytes a row gives 12 * (51 - 50 + 1) = 24 bytes. The length is widened first, so the product
    // is not formed in int. The pixels are copied because the test looks at them after the action
    // has returned.
    self->pixels.assign(p, p + static_cast<std::ptrdiff_t>(length) * (s->y - e->y + 1));
  }
  static void bitonal(HT_Renderer_Data* d, const HT_Rendition*, const HT_DCI_Point* s, const HT_DCI_Point* e,
                      int length, const unsigned char* p, int format) {
    keep(d, s, e, length, p, format);
  }
  static void index8(HT_Renderer_Data* d, const HT_Rendition*, const HT_DCI_Point* s, const HT_DCI_Point* e,
                     int length, const unsigned char* p) {
    keep(d, s, e, length, p, -8);
  }
  static void rgb32(HT_Renderer_Data* d, const HT_Rendition*, const HT_DCI_Point* s, const HT_DCI_Point* e,
                    int length, const unsigned char* p) {
    keep(d, s, e, length, p, -32);
  }
  // Takes over the image's settings instead of keeping the pointer, so they can be checked after
  // the call. The rendition may be null, and the image then counts as not clipped.
  static void shared(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* p, HT_Shared_Image* image) {
    auto* self = static_cast<Image_Recorder*>(d);
    self->start = *p;
    self->image = *image;
    self->clipped = r != nullptr && r->has_contour_clip();
  }
  // The float action's point is kept unrounded in its own field; the integer start point is left
  // as it was.
  static void shared_float(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* p, HT_Shared_Image* image) {
    auto* self = static_cast<Image_Recorder*>(d);
    self->float_point = *p;
    self->image = *image;
    self->clipped = r != nullptr && r->has_contour_clip();
  }
  HT_DCI_Point start, end;
  HT_Point float_point;
  // Zero is also a valid bitonal format, so a 0 in the format field proves something only when an
  // earlier run has left another value there.
  int row_bytes = 0, format = 0;
  std::vector<unsigned char> pixels;
  HT_Shared_Image image;
  bool clipped = false;
};

void run(const char* text, HT_Renderer_Data& device) {
  // The callable is a temporary that is gone when this statement ends, along with whatever it
  // owns; the recorder therefore has to keep its own copy of the pixels. A refused action throws
  // out of here and fails the calling test.
  tvk3_plot::prepare_action(json::parse(text), "picture 1, action 1")(device);
}

TEST_F(Image_Actions, PixelBuffersFromFillsAndFiles) {
  Image_Recorder device(HT_COLOR_SYSTEM_RGB);
  // Both corners belong to the image: x from 100 to 102 is three pixels of four bytes, so a row
  // has 12 bytes, and two rows make 24. The fill [1,2,3] is stored as 3, 2, 1, 255, which is blue,
  // green, red and a fourth byte of 255.
  run(R"({"op":"image","kind":"rgb32","start":[100,51],"end":[102,50],"fill":[1,2,3]})", device);
  EXPECT_EQ(device.format, -32);
  EXPECT_EQ(device.row_bytes, 12);
  EXPECT_EQ(device.start.x, 100);
  EXPECT_EQ(device.end.y, 50);
  EXPECT_EQ(device.pixels, (std::vector<unsigned char>{3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255,
                                                       3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255}));

  // 10 black pixels in format 0 (set bit paper): 0x00 0x3F with the padding paper.
  run(R"({"op":"image","kind":"bitonal","start":[0,0],"end":[9,0],"fill":[0,0,0],"bitonal_format":0})", device);
  // The run before left -32 in this field, so a 0 shows that the bitonal handler was called.
  EXPECT_EQ(device.format, 0);
  // Ten pixels take one whole byte and the top two bits of the next: 00 followed by six set
  // padding bits is 0x3F. The row ends at a whole byte and is not filled up to four.
  EXPECT_EQ(device.pixels, (std::vector<unsigned char>{0x00, 0x3F}));

  // The badge scaled to 96 x 64: its transparent corner over white, its border dark.
  run(R"({"op":"image","kind":"bitonal","start":[0,63],"end":[95,0],"file":"images/badge.png"})", device);
  // The action names no bitonal format, so this is the default. Its bits run the other way from
  // format 0: a set bit is ink, as the expected bytes below show.
  EXPECT_EQ(device.format, 2);
  // These two checks stop the test on failure because the lines below index into the buffer. 96
  // pixels at one bit each are 12 bytes a row, and there are 64 rows.
  ASSERT_EQ(device.row_bytes, 12);
  ASSERT_EQ(device.pixels.size(), 12u * 64);
  // 0xC0 is 11000000 in binary: two ink pixels, then six of paper.
  EXPECT_EQ(device.pixels[20 * 12], 0xC0) << "row 20: the left border, two pixels wide, then white";
  EXPECT_EQ(device.pixels[0], 0x00) << "row 0 starts in the transparent corner";
  // Byte 11 is the last of row 0 and holds pixels 88 to 95.
  EXPECT_EQ(device.pixels[11], 0xFF) << "row 0 ends on the top border";
}

TEST_F(Image_Actions, Index8UsesTheDevicesPalette) {
  Image_Recorder device(HT_COLOR_SYSTEM_PEN_INDEXED);
  HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
  palette->set_entry(3, HT_RGB32::rgb(250, 0, 0));
  palette->set_entry(7, HT_RGB32::rgb(0, 0, 0));
  // The palette goes into the requested options, whereas the recorder's constructor sets the
  // colour system in the current ones.
  device.requested_options().set_palette(palette.get());
  // The fill has no exact entry. It is 5, 10 and 10 away from entry 3 in the three components, but
  // 255 away from entry 7 in red alone, so both pixels must become 3.
  run(R"({"op":"image","kind":"index8","start":[0,0],"end":[1,0],"fill":[255,10,10]})", device);
  EXPECT_EQ(device.pixels, (std::vector<unsigned char>{3, 3}));
}

// Index 0 of an Index8 image is the paper whatever the palette's entry 0
// holds (the device prints it white): ink never takes it, and a pixel nearer
// to white than to any other entry does. Without a palette the index is the
// grey level, black taking 1.
TEST_F(Image_Actions, Index8KeepsIndexZeroForThePaper) {
  struct row {
    const char* name;
    bool with_palette;
    const char* fill;
    unsigned char index;
  };
  // With the palette set below, black matches entry 0 exactly and still has to become 2, the entry
  // holding 20. Grey 40 is 20 away from that entry and 88 away from entry 1. Grey 250 is only 5
  // away from white but 122 away from entry 1, so it becomes paper. Without a palette, grey 100
  // stays 100 and only black is moved, from 0 to 1.
  const row rows[] = {
      {"black beside a black entry 0", true, "[0,0,0]", 2},
      {"dark grey beside a black entry 0", true, "[40,40,40]", 2},
      {"white is paper", true, "[255,255,255]", 0},
      {"near white is paper", true, "[250,250,250]", 0},
      {"mid grey", true, "[128,128,128]", 1},
      {"black without a palette", false, "[0,0,0]", 1},
      {"grey without a palette", false, "[100,100,100]", 100},
      {"white without a palette", false, "[255,255,255]", 255},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row gets a new device, so a palette set for one row cannot remain in force for the rows
    // that are meant to have none.
    Image_Recorder device(HT_COLOR_SYSTEM_PEN_INDEXED);
    HT_Smart_Pointer<HT_Palette> palette(new HT_Palette);
    palette->set_entry(0, HT_RGB32::rgb(0, 0, 0));
    palette->set_entry(1, HT_RGB32::rgb(128, 128, 128));
    palette->set_entry(2, HT_RGB32::rgb(20, 20, 20));
    if (r.with_palette) device.requested_options().set_palette(palette.get());
    const std::string action =
        std::string(R"({"op":"image","kind":"index8","start":[0,0],"end":[1,0],"fill":)") + r.fill + "}";
    run(action.c_str(), device);
    // The image is two pixels wide and one high, so the expected index appears twice.
    EXPECT_EQ(device.pixels, (std::vector<unsigned char>{r.index, r.index}));
  }
}

TEST_F(Image_Actions, SharedImageSettingsAndPoint) {
  Image_Recorder device(HT_COLOR_SYSTEM_RGB);
  run(R"({"op":"shared_image","point":[500,900],"generator":"checker:30x20:5","depth":1,"pixel_kind":1,
          "color_count":2,"transparent_background":true,"alternate_mode":true,"color":[9,8,7],
          "clip":[[500,900],[520,900],[510,880]]})",
      device);
  EXPECT_EQ(device.start.x, 500);
  EXPECT_EQ(device.image.width, 30);
  EXPECT_EQ(device.image.height, 20);
  EXPECT_EQ(device.image.depth, 1);
  const HT_Image_Description& d = device.image.description;
  EXPECT_EQ(d.pixel_kind, 1);
  EXPECT_EQ(d.color_count_code, 2);
  EXPECT_TRUE(d.transparent_background);
  EXPECT_TRUE(d.alternate_mode);
  // Red and blue are the first and last components of [9,8,7]; checking both would show a swapped
  // order.
  EXPECT_EQ(d.color_red, 9);
  EXPECT_EQ(d.color_blue, 7);
  // The third row of the transform carries the position, so the action's x of 500 must turn up
  // there as well as in the point.
  EXPECT_EQ(d.transform[2][0], 500);
  // The action has a "clip" but no rendition, so the clip must reach the device as the contour
  // clip of a rendition made for it.
  EXPECT_TRUE(device.clipped);

  run(R"({"op":"shared_image","float":true,"point":[10.9,20.7],"file":"images/badge.png"})", device);
  EXPECT_FLOAT_EQ(device.float_point.x, 10.9f);
  EXPECT_EQ(device.image.width, 48);
  EXPECT_EQ(device.image.depth, 8);
  // The point itself arrives as 10.9 and 20.7, but the transform holds 10 and 20: the fractions
  // are dropped, not rounded up to 11 and 21.
  EXPECT_EQ(device.image.description.transform[2][0], 10) << "the image lies where the device puts the point";
  EXPECT_EQ(device.image.description.transform[2][1], 20);
  // The same recorder was clipped in the run before, so this also shows that the flag is set anew
  // for each image.
  EXPECT_FALSE(device.clipped);
}

}  // namespace

// Each image file is decoded once per run however many actions name it, by
// whatever path; a file replaced during the run is decoded anew.
TEST_F(Image_Actions, EachImageFileIsDecodedOnce) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tvk3_image_once";
  // The folder name is fixed, and the removal at the end is skipped if something throws. Clearing
  // it first matters because copy_file refuses to overwrite a file left from such a run.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(TEST_PICTURES) + "/images/badge.png", dir / "a.png");
  // Replaces the fixture's folder, so a plain "a.png" now means the copy, which this test may
  // change without touching the shared test pictures.
  tvk3_plot::set_image_folder(dir.string());
  // Only prepares the action and drops the result, so the decoding counted below has to happen
  // during preparation. The two kinds use the image differently, one scaled to 10 x 11 pixels and
  // the other at its own size, yet they must share one decoding.
  const auto prepare = [](const std::string& file, const char* op) {
    json action = std::string(op) == "image"
                      ? json::parse(R"({"op":"image","kind":"rgb32","start":[0,10],"end":[9,0]})")
                      : json::parse(R"({"op":"shared_image","point":[0,0]})");
    action["file"] = file;
    tvk3_plot::prepare_action(action, "picture 1, action 1");
  };
  const long before = tvk3_plot::image_files_decoded();
  prepare("a.png", "image");
  prepare("a.png", "shared_image");
  // This spelling and the absolute path below name the same file as "a.png", so comparing the
  // names as text would not be enough to find it again.
  prepare("./a.png", "image");
  prepare((dir / "a.png").string(), "image");
  EXPECT_EQ(tvk3_plot::image_files_decoded() - before, 1);

  // Another file under the same name: a new size, so a new identity.
  {
    std::ifstream in(dir / "a.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The old content is held in memory and the reader closed before the same path is opened and
    // truncated.
    in.close();
    // The stream is a temporary, so the new content is flushed and the file closed by the end of
    // this statement, before the next prepare reads it. The bytes added after the image data must
    // not stop it from decoding, or prepare would throw.
    std::ofstream(dir / "a.png", std::ios::binary | std::ios::trunc) << bytes << "trailing";
  }
  prepare("a.png", "image");
  // One decoding for the first file, however it was spelled, and one for its replacement.
  EXPECT_EQ(tvk3_plot::image_files_decoded() - before, 2);
  std::filesystem::remove_all(dir);
}
