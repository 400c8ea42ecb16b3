// The demo: one A0 drawing sheet in device units of 1016 per inch that uses
// every vector action in several colours and line styles: a frame and title
// block, a grid of line patterns, filled and hatched areas, a triangle strip,
// dots, circles, arcs and an ellipse, a clipped detail, and images: one
// pixel-buffer image of each kind, shared images at an integer and at a
// floating-point point, a transparent one and a clipped one.
#include "demo_picture.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

json rgb(int r, int g, int b) { return json::array({r, g, b}); }

json rendition(json color, int weight, int pattern = 0) {
  return {{"color", std::move(color)}, {"line_weight", weight}, {"line_pattern", pattern}};
}

json polyline(json points, json r) { return {{"op", "polyline"}, {"points", std::move(points)}, {"rendition", std::move(r)}}; }

json rectangle(int x0, int y0, int x1, int y1) {
  return json::array({json::array({x0, y0}), json::array({x1, y0}), json::array({x1, y1}),
                      json::array({x0, y1}), json::array({x0, y0})});
}

}  // namespace

std::string demo_picture_text() {
  json a = json::array();
  const json black = rgb(0, 0, 0);

  // Frame and title block.
  a.push_back(polyline(rectangle(400, 400, 33240, 47160), rendition(black, 14)));
  a.push_back(polyline(rectangle(21000, 400, 33240, 4400), rendition(black, 8)));
  a.push_back(polyline(json::array({json::array({21000, 2400}), json::array({33240, 2400})}),
                       rendition(black, 4)));

  // Line patterns 0 to 16 (HP-GL/2 line types) and 20 (drawn as dashes by the host),
  // in changing colours and weights.
  const json colours[] = {rgb(0, 0, 0), rgb(255, 0, 0), rgb(0, 128, 0), rgb(0, 0, 255),
                          rgb(200, 120, 0), rgb(128, 0, 128)};
  const int patterns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20};
  int row = 0;
  for (int pattern : patterns) {
    const int y = 6000 + row * 900;
    json r = rendition(colours[row % 6], 2 + 3 * (row % 4), pattern);
    if (row % 5 == 4) r["pattern_scale"] = 2.0;
    a.push_back(polyline(json::array({json::array({1500, y}), json::array({16000, y})}), r));
    ++row;
  }

  // Filled areas: solid, cross-hatched and hatched fill types, a fill the
  // printer cannot express (hatched by lines), and a floating-point polygon.
  const int fills[] = {64, 66, 68, 69, 70, 72, 65};
  int column = 0;
  for (int fill : fills) {
    const int x = 17500 + column * 2200;
    json r = rendition(colours[(column + 1) % 6], 2);
    r["fill_pattern"] = fill;
    a.push_back({{"op", "polygon"},
                 {"points", json::array({json::array({x, 6000}), json::array({x + 1800, 6000}),
                                         json::array({x + 1800, 8400}), json::array({x, 8400})})},
                 {"rendition", r}});
    ++column;
  }
  a.push_back({{"op", "polygon"}, {"float", true},
               {"points", json::array({json::array({17500.4, 9500.6}), json::array({20500.5, 9500.5}),
                                       json::array({19000.25, 12000.75})})},
               {"color", rgb(0, 160, 200)}});
  // A concave outline in an override colour.
  a.push_back({{"op", "polygon"},
               {"points", json::array({json::array({22000, 9500}), json::array({26000, 9500}),
                                       json::array({26000, 12500}), json::array({24000, 11000}),
                                       json::array({22000, 12500})})},
               {"color", rgb(250, 200, 0)}});

  // A triangle strip.
  json strip = json::array();
  for (int i = 0; i < 12; ++i) strip.push_back(json::array({1500 + i * 1200, i % 2 ? 24000 : 26000}));
  a.push_back({{"op", "polytriangle"}, {"points", strip}, {"rendition", rendition(rgb(0, 90, 180), 1)}});

  // Dots along a curve.
  for (int i = 0; i < 24; ++i) {
    const double t = i / 23.0;
    a.push_back({{"op", "dot"},
                 {"point", json::array({1500 + static_cast<int>(t * 14000),
                                        28000 + static_cast<int>(std::sin(t * 6.283) * 1200)})},
                 {"color", colours[i % 6]}});
  }

  // Circles, arcs and an ellipse (the host draws the ellipse as a polyline).
  constexpr double full_turn = 6.2831854820251465;  // 2 pi as the host passes it
  a.push_back({{"op", "arc"}, {"center", json::array({8000, 36000})}, {"radii", json::array({4000, 4000})},
               {"start", 0}, {"end", full_turn}, {"rotation", 0}, {"rendition", rendition(black, 6)}});
  a.push_back({{"op", "arc"}, {"center", json::array({8000, 36000})}, {"radii", json::array({2500, 2500})},
               {"start", 0}, {"end", full_turn / 4}, {"rotation", 0.3}, {"color", rgb(255, 0, 0)},
               {"rendition", rendition(rgb(255, 0, 0), 10)}});
  a.push_back({{"op", "arc"}, {"center", json::array({20000, 36000})}, {"radii", json::array({5000, 2500})},
               {"start", 0}, {"end", full_turn}, {"rotation", 0.5}, {"rendition", rendition(rgb(0, 0, 255), 4, 2)}});

  // A detail seen through a triangular clip window.
  json clipped = rendition(rgb(0, 128, 0), 3);
  clipped["contour_clip"] = json::array({json::array({26000, 32000}), json::array({32000, 32000}),
                                         json::array({29000, 40000})});
  json zigzag = json::array();
  for (int i = 0; i <= 20; ++i) zigzag.push_back(json::array({25000 + i * 400, i % 2 ? 33000 : 39000}));
  a.push_back(polyline(zigzag, clipped));

  // Images in the free band between the fills and the triangle strip:
  // pixel-buffer images of each kind, then shared images.
  a.push_back({{"op", "image"}, {"kind", "bitonal"}, {"start", json::array({17500, 16199})},
               {"end", json::array({17755, 16040})}, {"generator", "checker:256x160:16"}});
  a.push_back({{"op", "image"}, {"kind", "index8"}, {"start", json::array({18000, 16199})},
               {"end", json::array({18255, 16040})}, {"generator", "gradient:256x160"}});
  a.push_back({{"op", "image"}, {"kind", "rgb32"}, {"start", json::array({18500, 16199})},
               {"end", json::array({18755, 16040})}, {"generator", "drawing:256x160:11"}});
  a.push_back({{"op", "shared_image"}, {"point", json::array({19000, 16199})},
               {"generator", "drawing:320x200:7"}});
  a.push_back({{"op", "shared_image"}, {"point", json::array({19500.7, 16199.4})}, {"float", true},
               {"generator", "gradient:200x160"}});
  // A drawing in blue ink whose paper lets the page show through.
  a.push_back({{"op", "shared_image"}, {"point", json::array({19900, 16199})},
               {"generator", "drawing:320x200:3"}, {"pixel_kind", 1}, {"color_count", 2},
               {"transparent_background", true}, {"color", rgb(0, 0, 200)}});
  // A gradient seen through a triangular window.
  a.push_back({{"op", "shared_image"}, {"point", json::array({20400, 16199})},
               {"generator", "gradient:240x200"},
               {"clip", json::array({json::array({20400, 16199}), json::array({20640, 16199}),
                                     json::array({20520, 16000})})}});

  return json{{"pictures", json::array({json{{"actions", std::move(a)}}})}}.dump();
}

}  // namespace tvk3_plot
