// The band decomposition behind polygon splitting and polygon clipping.
// Events are all vertex heights and all heights where two edges cross; between
// two events no edges cross, so sorting the edges by x in the middle of the
// band and walking them with two even-odd parities (subject, clip) gives the
// trapezoids that lie inside both. A trapezoid whose top corners are the
// bottom corners of one from the band above extends that polygon, so a convex
// or monotone area comes back in few pieces.
#include "polygon_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace tarvex {

namespace {

struct edge {
  double x0, y0, x1, y1;  // y0 < y1
  bool of_clip;
};

double x_at(const edge& e, double y) {
  if (y <= e.y0) return e.x0;
  if (y >= e.y1) return e.x1;
  return e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
}

void add_edges(const std::vector<path>& contours, bool of_clip, std::vector<edge>& edges) {
  for (const path& c : contours) {
    const std::size_t n = c.size();
    if (n < 2) continue;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      point a = c[j], b = c[i];
      if (a.y == b.y) continue;  // horizontal edges do not change a parity along x
      if (a.y > b.y) std::swap(a, b);
      edges.push_back({a.x, a.y, b.x, b.y, of_clip});
    }
  }
}

// Heights in (y_lo, y_hi) of the band limits: every vertex height and every crossing.
std::vector<double> event_heights(const std::vector<edge>& by_top, double y_lo, double y_hi) {
  std::vector<double> ys;
  ys.reserve(by_top.size() * 2 + 2);
  ys.push_back(y_lo);
  ys.push_back(y_hi);
  for (const edge& e : by_top) {
    ys.push_back(e.y0);
    ys.push_back(e.y1);
  }
  std::vector<const edge*> active;
  for (const edge& e : by_top) {
    std::size_t keep = 0;
    for (const edge* a : active)
      if (a->y1 > e.y0) active[keep++] = a;
    active.resize(keep);
    for (const edge* a : active) {
      const double lo = e.y0, hi = std::min(a->y1, e.y1);
      if (hi <= lo) continue;
      const double d_lo = x_at(*a, lo) - x_at(e, lo);
      const double d_hi = x_at(*a, hi) - x_at(e, hi);
      if ((d_lo < 0 && d_hi > 0) || (d_lo > 0 && d_hi < 0)) {
        const double y = lo + (hi - lo) * (d_lo / (d_lo - d_hi));
        if (y > lo && y < hi) ys.push_back(y);
      }
    }
    active.push_back(&e);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<double> inside_range;
  for (double y : ys)
    if (y >= y_lo && y <= y_hi) inside_range.push_back(y);
  return inside_range;
}

bool small_enough(const HT_DCI_Point& p) {
  constexpr std::int32_t limit = 1 << 30;
  return p.x > -limit && p.x < limit && p.y > -limit && p.y < limit;
}

// Appends p to a chain of corners, merging it into the last step when the
// three points lie on one line in one direction.
void extend(std::vector<HT_DCI_Point>& chain, const HT_DCI_Point& p) {
  if (!chain.empty() && chain.back().x == p.x && chain.back().y == p.y) return;
  const std::size_t n = chain.size();
  if (n >= 2 && small_enough(chain[n - 2]) && small_enough(chain[n - 1]) && small_enough(p)) {
    const std::int64_t ax = chain[n - 1].x - static_cast<std::int64_t>(chain[n - 2].x);
    const std::int64_t ay = chain[n - 1].y - static_cast<std::int64_t>(chain[n - 2].y);
    const std::int64_t bx = p.x - static_cast<std::int64_t>(chain[n - 1].x);
    const std::int64_t by = p.y - static_cast<std::int64_t>(chain[n - 1].y);
    if (ax * by == ay * bx && ax * bx + ay * by >= 0) {
      chain.back() = p;
      return;
    }
  }
  chain.push_back(p);
}

// A polygon being built from the trapezoids of consecutive bands. Every band
// adds its own rounded corners, even along one straight edge: the corners
// then lie on both sides of the edge and the rounding evens out in the area,
// where one long step from a rounded corner would shift the whole edge.
struct piece {
  std::vector<HT_DCI_Point> left, right;  // top to bottom
};

class piece_builder {
 public:
  explicit piece_builder(int max_vertices) : m_max(static_cast<std::size_t>(max_vertices)) {}

  // One trapezoid of a band: corners at heights y0 (top) and y1 (bottom).
  void add(std::int32_t y0, std::int32_t y1, std::int32_t xl0, std::int32_t xr0, std::int32_t xl1,
           std::int32_t xr1) {
    const key top{xl0, xr0, y0};
    auto found = m_open.find(top);
    piece p;
    if (found != m_open.end() && xl0 != xr0 &&
        found->second.left.size() + found->second.right.size() + 2 <= m_max) {
      p = std::move(found->second);
      m_open.erase(found);
    } else {
      p.left.push_back({xl0, y0, 0});
      p.right.push_back({xr0, y0, 0});
    }
    extend(p.left, {xl1, y1, 0});
    extend(p.right, {xr1, y1, 0});
    const key bottom{xl1, xr1, y1};
    auto clash = m_next.find(bottom);
    if (clash != m_next.end()) {
      emit(clash->second);
      m_next.erase(clash);
    }
    m_next.emplace(bottom, std::move(p));
  }

  // Ends a band: pieces that it did not extend are finished.
  void end_band() {
    for (auto& [k, p] : m_open) emit(p);
    m_open = std::move(m_next);
    m_next.clear();
  }

  std::vector<std::vector<HT_DCI_Point>> finish() {
    end_band();
    return std::move(m_out);
  }

 private:
  using key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

  void emit(const piece& p) {
    std::vector<HT_DCI_Point> polygon = p.left;
    for (auto it = p.right.rbegin(); it != p.right.rend(); ++it) {
      if (!polygon.empty() && polygon.back().x == it->x && polygon.back().y == it->y) continue;
      polygon.push_back(*it);
    }
    while (polygon.size() > 1 && polygon.back().x == polygon.front().x &&
           polygon.back().y == polygon.front().y)
      polygon.pop_back();
    if (polygon.size() < 3) return;
    double twice_area = 0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
      twice_area += static_cast<double>(polygon[j].x) * polygon[i].y -
                    static_cast<double>(polygon[i].x) * polygon[j].y;
    if (twice_area == 0) return;
    m_out.push_back(std::move(polygon));
  }

  std::size_t m_max;
  std::map<key, piece> m_open, m_next;
  std::vector<std::vector<HT_DCI_Point>> m_out;
};

}  // namespace

std::vector<std::vector<HT_DCI_Point>> fill_pieces(const std::vector<path>& subject,
                                                   const clip_region* clip, int max_vertices) {
  std::vector<edge> edges;
  add_edges(subject, false, edges);
  if (edges.empty()) return {};
  double y_lo = edges[0].y0, y_hi = edges[0].y1;
  for (const edge& e : edges) {
    y_lo = std::min(y_lo, e.y0);
    y_hi = std::max(y_hi, e.y1);
  }
  if (clip != nullptr) {
    std::vector<edge> clip_edges;
    add_edges(clip->contours, true, clip_edges);
    // Clip edges above or below the subject cannot matter.
    for (const edge& e : clip_edges)
      if (e.y1 > y_lo && e.y0 < y_hi) edges.push_back(e);
  }
  std::sort(edges.begin(), edges.end(),
            [](const edge& a, const edge& b) { return a.y0 < b.y0; });
  const std::vector<double> ys = event_heights(edges, y_lo, y_hi);

  piece_builder builder(max_vertices);
  std::vector<std::pair<double, const edge*>> active;
  std::size_t next_edge = 0;
  std::vector<const edge*> spanning;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const double y0 = ys[k], y1 = ys[k + 1];
    std::size_t keep = 0;
    for (const edge* e : spanning)
      if (e->y1 > y0) spanning[keep++] = e;
    spanning.resize(keep);
    while (next_edge < edges.size() && edges[next_edge].y0 <= y0)
      spanning.push_back(&edges[next_edge++]);

    const std::int32_t top = round_device(y0), bottom = round_device(y1);
    if (top == bottom) continue;  // no height once rounded
    const double middle = (y0 + y1) / 2;
    active.clear();
    for (const edge* e : spanning) active.emplace_back(x_at(*e, middle), e);
    std::sort(active.begin(), active.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    bool in_subject = false, in_clip = clip == nullptr;
    const edge* span_left = nullptr;
    for (const auto& [x, e] : active) {
      const bool was_inside = in_subject && in_clip;
      if (e->of_clip)
        in_clip = !in_clip;
      else
        in_subject = !in_subject;
      const bool now_inside = in_subject && in_clip;
      if (!was_inside && now_inside) span_left = e;
      if (was_inside && !now_inside) {
        builder.add(top, bottom, round_device(x_at(*span_left, y0)), round_device(x_at(*e, y0)),
                    round_device(x_at(*span_left, y1)), round_device(x_at(*e, y1)));
      }
    }
    builder.end_band();
  }
  return builder.finish();
}

}  // namespace tarvex
