// The actions of the small picture, in device units of 1016 per inch. Every
// colour is one the pen palette holds exactly (a base pen or a colour-cube
// entry), so no pen is redefined and each picture is the same job as the last.
#include "small_picture.h"

#include <memory>

#include "host/actions.h"

namespace tvk3_sweep {
namespace {

using rendition_ptr = HT_Smart_Pointer<HT_Rendition>;
using points = std::vector<HT_DCI_Point>;

rendition_ptr rendition(HT_RGB32 color, int weight, int pattern = 0, int fill = 0) {
  rendition_ptr r(new HT_Rendition());
  r->set_color(color, true);
  r->set_line_weight(weight);
  r->set_line_pattern(pattern);
  if (fill != 0) r->set_fill_pattern(fill);
  return r;
}

constexpr double full_turn = 6.2831854820251465;  // 2 pi as the host passes it

}  // namespace

small_picture::small_picture() {
  const HT_RGB32 black = HT_RGB32::rgb(0, 0, 0);
  const HT_RGB32 red = HT_RGB32::rgb(255, 0, 0);
  const HT_RGB32 blue = HT_RGB32::rgb(0, 0, 255);
  auto polyline = [this](rendition_ptr r, points p) {
    m_actions.push_back([r, p](HT_Renderer_Data& d) {
      HD_Action_DCI_Polyline(&d, r.get(), static_cast<int>(p.size()), p.data());
    });
  };
  auto polygon = [this](rendition_ptr r, points p, std::shared_ptr<HT_RGB32> color) {
    m_actions.push_back([r, p, color](HT_Renderer_Data& d) {
      HD_Action_DCI_Polygon(&d, r.get(), static_cast<int>(p.size()), p.data(), color.get());
    });
  };
  auto arc = [this](rendition_ptr r, HT_DCI_Point center, HT_DCI_Point radii, double start,
                    double end, double rotation) {
    m_actions.push_back([=](HT_Renderer_Data& d) {
      HD_Action_DCI_Elliptical_Arc(&d, r.get(), &center, &radii, start, end, rotation, nullptr);
    });
  };

  // Lines: solid, an HP-GL/2 line type, and a pattern the host draws as dashes.
  polyline(rendition(black, 8), {{500, 500, 0}, {7000, 500, 0}, {7000, 9000, 0}});
  polyline(rendition(red, 4, 2), {{1000, 1500, 0}, {6000, 1500, 0}});
  polyline(rendition(blue, 4, 20), {{1000, 2500, 0}, {6000, 2500, 0}});
  // Fills: solid, and one HP-GL/2 cannot express (hatched by the host).
  polygon(rendition(red, 2, 0, 64),
          {{1000, 3000, 0}, {2500, 3000, 0}, {2500, 4500, 0}, {1000, 4500, 0}}, nullptr);
  polygon(rendition(blue, 2, 0, 65), {{3000, 3000, 0}, {4500, 3000, 0}, {3750, 4500, 0}}, nullptr);
  // A floating-point polygon in an override colour.
  {
    const rendition_ptr r = rendition(black, 1);
    const std::vector<HT_Point> p = {
        {5000.4f, 3000.6f, 0}, {6500.5f, 3000.5f, 0}, {5750.25f, 4500.75f, 0}};
    const auto color = std::make_shared<HT_RGB32>(HT_RGB32::rgb(0, 153, 204));
    m_actions.push_back([r, p, color](HT_Renderer_Data& d) {
      HD_Action_DC_Polygon(&d, r.get(), static_cast<int>(p.size()), p.data(), color.get());
    });
  }
  // A triangle strip and a dot.
  {
    const rendition_ptr r = rendition(HT_RGB32::rgb(0, 102, 204), 1);
    const points p = {
        {1000, 5000, 0}, {2000, 6000, 0}, {3000, 5000, 0}, {4000, 6000, 0}, {5000, 5000, 0}};
    m_actions.push_back([r, p](HT_Renderer_Data& d) {
      HD_Action_DCI_Polytriangle(&d, r.get(), static_cast<int>(p.size()), p.data());
    });
    const rendition_ptr dot = rendition(red, 2);
    const HT_DCI_Point at{6000, 5500, 0};
    const auto color = std::make_shared<HT_RGB32>(HT_RGB32::rgb(0, 153, 0));
    m_actions.push_back([dot, at, color](HT_Renderer_Data& d) {
      HD_Action_DCI_Dot(&d, dot.get(), &at, color.get());
    });
  }
  // A circle, an arc and an ellipse (the host breaks the ellipse into a polyline).
  arc(rendition(black, 6), {2000, 7500, 0}, {800, 800, 0}, 0, full_turn, 0);
  arc(rendition(red, 10), {2000, 7500, 0}, {500, 500, 0}, 0, full_turn / 4, 0.3);
  arc(rendition(blue, 4, 2), {5000, 7500, 0}, {1200, 600, 0}, 0, full_turn, 0.5);
  // A zigzag seen through a triangular clip window (the host clips it).
  {
    rendition_ptr r = rendition(HT_RGB32::rgb(0, 153, 0), 3);
    HT_Smart_Pointer<HT_Contour_Set_Data> clip(new HT_Contour_Set_Data());
    clip->contours.push_back({{1000, 9500, 0}, {6000, 9500, 0}, {3500, 12000, 0}});
    r->set_contour_clip(clip.get());
    points zigzag;
    for (int i = 0; i <= 10; ++i) zigzag.push_back({500 + i * 600, i % 2 ? 9800 : 11800, 0});
    polyline(r, zigzag);
  }
}

void small_picture::draw(HT_Renderer_Data& device) const {
  for (const auto& action : m_actions) action(device);
}

}  // namespace tvk3_sweep
