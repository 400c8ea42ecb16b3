// The decomposition of a filled area into polygons of bounded size, behind
// polygon splitting and polygon clipping: a sweep that cuts the area into
// trapezoids, joined again into pieces of at most the device's vertex limit.
// The older band decomposition stays for small clipped polygons.
#include "polygon_bands.h"

#include "wide_integer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <tuple>

namespace tarvex {

namespace {

// --- Bands ---------------------------------------------------------------------
// Events are all vertex heights and all heights where two edges cross; between
// two events no edges cross, so sorting the edges by x in the middle of the
// band and walking them with two even-odd parities (subject, clip) gives the
// trapezoids that lie inside both. A trapezoid whose top corners are the
// bottom corners of one from the band above extends that polygon, so a convex
// or monotone area comes back in few pieces. Every band is sorted again, so
// this costs the number of bands times the number of edges.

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


// --- The sweep -----------------------------------------------------------------
// Vertices are rounded to device units first, so that every test of a point
// against an edge is exact (128-bit products). Events are taken in the order
// (y, x): a horizontal edge then runs from its left end to its right end like
// any other edge, and the crossings of edges are found between neighbours of
// the ordered status, as in Bentley and Ottmann's sweep. Each gap between two
// neighbouring edges that lies inside keeps one open trapezoid; an event
// closes and reopens only the gaps that touch it.

using wide = tvk3_host::wide_integer;

struct ipoint {
  std::int64_t x, y;
};

bool precedes(const ipoint& a, const ipoint& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }
bool same(const ipoint& a, const ipoint& b) { return a.x == b.x && a.y == b.y; }

wide orient(const ipoint& a, const ipoint& b, const ipoint& c) {
  return static_cast<wide>(b.x - a.x) * (c.y - a.y) - static_cast<wide>(b.y - a.y) * (c.x - a.x);
}

int sign(wide v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// An edge from its first point in sweep order to its last.
struct sweep_edge {
  ipoint lo, hi;
  std::uint8_t toggle;  // 1: subject, 2: clip
  bool horizontal() const { return lo.y == hi.y; }
};

// A trapezoid in device units: bottom side at y0 from xl0 to xr0, top side at y1.
struct trapezoid {
  std::int32_t y0, y1, xl0, xr0, xl1, xr1;
};

constexpr std::uint32_t no_edge = 0xffffffffu;

// How many steps of the sweep or of the joining pass between two words to
// the watch: often enough for a progress display, rare enough to cost nothing.
constexpr std::size_t steps_per_watch = 4096;

struct slot;

// Orders the status at a vertex event: by the side of the event point on
// which an edge passes, then, for edges through the point, by their direction
// beyond it (a horizontal edge last, the search probe first).
struct by_position {
  const std::vector<sweep_edge>* edges;
  const ipoint* at;
  bool operator()(const slot* a, const slot* b) const;
};

using status_set = std::set<slot*, by_position>;

struct slot {
  std::uint32_t edge = no_edge;
  std::uint8_t state = 0;  // parities left of the gap to the right: bit 0 subject, bit 1 clip
  bool open = false;
  std::uint64_t stamp = 0;  // the event that last touched the slot's edge at its point
  std::int32_t y0 = 0, xl0 = 0, xr0 = 0;
  status_set::iterator it;
};

// The side of p on which e passes at p's height: -1 left of p, 0 through it, 1 right.
int side(const sweep_edge& e, const ipoint& p) {
  if (e.horizontal()) return 0;  // in the status only while the sweep runs along it
  const wide d = static_cast<wide>(e.lo.x - p.x) * (e.hi.y - e.lo.y) +
                 static_cast<wide>(p.y - e.lo.y) * (e.hi.x - e.lo.x);
  return sign(d);
}

// True when a leaves a common point further left than b (slope dx/dy).
bool turns_left_of(const sweep_edge& a, const sweep_edge& b) {
  if (a.horizontal()) return false;
  if (b.horizontal()) return true;
  return static_cast<wide>(a.hi.x - a.lo.x) * (b.hi.y - b.lo.y) <
         static_cast<wide>(b.hi.x - b.lo.x) * (a.hi.y - a.lo.y);
}

double x_at(const sweep_edge& e, double y) {
  if (e.horizontal() || y <= static_cast<double>(e.lo.y)) return static_cast<double>(e.lo.x);
  if (y >= static_cast<double>(e.hi.y)) return static_cast<double>(e.hi.x);
  return static_cast<double>(e.lo.x) + (y - static_cast<double>(e.lo.y)) *
                                           static_cast<double>(e.hi.x - e.lo.x) /
                                           static_cast<double>(e.hi.y - e.lo.y);
}

bool edge_before(const std::vector<sweep_edge>& edges, const ipoint& at, std::uint32_t a,
                 std::uint32_t b) {
  if (a == b) return false;
  // The probe lies at the point and comes before every edge through it.
  const int sa = a == no_edge ? 0 : side(edges[a], at);
  const int sb = b == no_edge ? 0 : side(edges[b], at);
  if (sa != sb) return sa < sb;
  if (a == no_edge) return sb == 0;
  if (b == no_edge) return false;
  const sweep_edge& ea = edges[a];
  const sweep_edge& eb = edges[b];
  if (sa == 0) {
    if (turns_left_of(ea, eb)) return true;
    if (turns_left_of(eb, ea)) return false;
  } else {
    const double y = static_cast<double>(at.y);
    const double xa = x_at(ea, y), xb = x_at(eb, y);
    if (xa != xb) return xa < xb;
  }
  return a < b;
}

bool by_position::operator()(const slot* a, const slot* b) const {
  return edge_before(*edges, *at, a->edge, b->edge);
}

struct crossing {
  double y, x;
  std::uint32_t left, right;
  bool operator>(const crossing& o) const { return y > o.y || (y == o.y && x > o.x); }
};

class area_sweep {
 public:
  area_sweep(std::vector<sweep_edge> edges, bool clipped, work_watch* watch)
      : m_edges(std::move(edges)),
        m_clipped(clipped),
        m_watch(watch),
        m_status(by_position{&m_edges, &m_at}),
        m_slot_of(m_edges.size(), nullptr),
        m_ends_at(m_edges.size(), 0) {}

  bool stopped = false;

  std::vector<trapezoid> run() {
    struct end_point {
      ipoint p;
      std::uint32_t edge;
      bool starts;
    };
    std::vector<end_point> ends;
    ends.reserve(m_edges.size() * 2);
    for (std::uint32_t i = 0; i < m_edges.size(); ++i) {
      ends.push_back({m_edges[i].lo, i, true});
      ends.push_back({m_edges[i].hi, i, false});
    }
    std::sort(ends.begin(), ends.end(),
              [](const end_point& a, const end_point& b) { return precedes(a.p, b.p); });
    std::vector<std::uint32_t> starting, ending;
    std::size_t next = 0;
    // The sweep is the first half of the work, the joining the second.
    const std::size_t total = 2 * ends.size();
    std::size_t steps = 0;
    while (next < ends.size() || !m_crossings.empty()) {
      if (m_watch != nullptr && ++steps % steps_per_watch == 0 && m_watch->stop(next, total)) {
        stopped = true;
        return {};
      }
      if (!m_crossings.empty()) {
        const crossing& c = m_crossings.top();
        if (next == ends.size() || c.y < static_cast<double>(ends[next].p.y) ||
            (c.y == static_cast<double>(ends[next].p.y) &&
             c.x <= static_cast<double>(ends[next].p.x))) {
          const crossing now = c;
          m_crossings.pop();
          crossing_event(now);
          continue;
        }
      }
      const ipoint p = ends[next].p;
      starting.clear();
      ending.clear();
      for (; next < ends.size() && same(ends[next].p, p); ++next)
        (ends[next].starts ? starting : ending).push_back(ends[next].edge);
      vertex_event(p, starting, ending);
    }
    return std::move(m_out);
  }

 private:
  bool inside(std::uint8_t state) const { return (state & 1) != 0 && (!m_clipped || (state & 2) != 0); }

  // The x of a slot's edge at the event: the event's own x for edges through it.
  double x_of(const slot* s) const {
    return s->stamp == m_event ? m_x : x_at(m_edges[s->edge], m_y);
  }

  slot* before(const slot* s) const {
    return s->it == m_status.begin() ? nullptr : *std::prev(s->it);
  }
  slot* after(const slot* s) const {
    auto n = std::next(s->it);
    return n == m_status.end() ? nullptr : *n;
  }

  void close(slot* s, double xl, double xr) {
    if (!s->open) return;
    s->open = false;
    const std::int32_t y1 = round_device(m_y);
    if (y1 == s->y0) return;  // no height once rounded
    std::int32_t xl1 = round_device(xl), xr1 = round_device(xr);
    if (xl1 > xr1) xr1 = xl1;  // edges met: the rounding must not twist the side
    if (s->xl0 == s->xr0 && xl1 == xr1) return;
    m_out.push_back({s->y0, y1, s->xl0, s->xr0, xl1, xr1});
  }

  void open(slot* s, double xl, double xr) {
    if (!inside(s->state)) return;
    s->open = true;
    s->y0 = round_device(m_y);
    s->xl0 = round_device(xl);
    s->xr0 = std::max(s->xl0, round_device(xr));
  }

  // Schedules the crossing of neighbours u (left) and v (right) when they
  // cross beyond the sweep, that is when u runs to the right of v.
  void check(const slot* u, const slot* v) {
    if (u == nullptr || v == nullptr) return;
    const sweep_edge& a = m_edges[u->edge];
    const sweep_edge& b = m_edges[v->edge];
    if (!turns_left_of(b, a)) return;
    const wide o1 = orient(a.lo, a.hi, b.lo), o2 = orient(a.lo, a.hi, b.hi);
    const wide o3 = orient(b.lo, b.hi, a.lo), o4 = orient(b.lo, b.hi, a.hi);
    if (sign(o1) * sign(o2) >= 0 || sign(o3) * sign(o4) >= 0) return;  // no proper crossing
    const long double t = static_cast<long double>(o3) / static_cast<long double>(o3 - o4);
    crossing c{static_cast<double>(static_cast<long double>(a.lo.y) +
                                   t * static_cast<long double>(a.hi.y - a.lo.y)),
               static_cast<double>(static_cast<long double>(a.lo.x) +
                                   t * static_cast<long double>(a.hi.x - a.lo.x)),
               u->edge, v->edge};
    if (a.horizontal()) c.y = static_cast<double>(a.lo.y);
    if (b.horizontal()) c.y = static_cast<double>(b.lo.y);
    if (c.y < m_y || (c.y == m_y && c.x < m_x)) {
      c.y = m_y;  // behind the sweep by rounding: now
      c.x = m_x;
    }
    m_crossings.push(c);
  }

  void crossing_event(const crossing& c) {
    slot* a = m_slot_of[c.left];
    slot* b = m_slot_of[c.right];
    if (a == nullptr || b == nullptr || after(a) != b) return;  // no longer neighbours
    ++m_event;
    m_y = c.y;
    m_x = c.x;
    a->stamp = b->stamp = m_event;
    slot* l = before(a);
    slot* r = after(b);
    if (l != nullptr) close(l, x_of(l), m_x);
    close(a, m_x, m_x);
    close(b, m_x, r != nullptr ? x_of(r) : m_x);
    std::swap(a->edge, b->edge);
    m_slot_of[a->edge] = a;
    m_slot_of[b->edge] = b;
    const std::uint8_t left = l != nullptr ? l->state : 0;
    a->state = left ^ m_edges[a->edge].toggle;
    b->state = a->state ^ m_edges[b->edge].toggle;
    if (l != nullptr) open(l, x_of(l), m_x);
    open(a, m_x, m_x);
    if (r != nullptr) open(b, m_x, x_of(r));
    check(l, a);
    check(b, r);
  }

  slot* new_slot() {
    if (!m_free.empty()) {
      slot* s = m_free.back();
      m_free.pop_back();
      *s = slot{};
      return s;
    }
    m_pool.emplace_back();
    return &m_pool.back();
  }

  void vertex_event(const ipoint& p, const std::vector<std::uint32_t>& starting,
                    const std::vector<std::uint32_t>& ending) {
    ++m_event;
    m_at = p;
    m_y = static_cast<double>(p.y);
    m_x = static_cast<double>(p.x);
    for (std::uint32_t e : ending) m_ends_at[e] = m_event;

    // The block of edges through p; the edges ending at p belong to it.
    m_probe.edge = no_edge;
    auto first = m_status.lower_bound(&m_probe);
    auto last = first;
    while (last != m_status.end() && side(m_edges[(*last)->edge], p) == 0) {
      (*last)->stamp = m_event;
      ++last;
    }
    for (std::uint32_t e : ending) {
      slot* s = m_slot_of[e];
      // Out of place by a rounded crossing nearby: the block widens until it
      // holds the edge and is put in order again below.
      while (s != nullptr && s->stamp != m_event) {
        bool grew = false;
        if (first != m_status.begin()) {
          --first;
          (*first)->stamp = m_event;
          grew = true;
        }
        if (s->stamp != m_event && last != m_status.end()) {
          (*last)->stamp = m_event;
          ++last;
          grew = true;
        }
        if (!grew) break;
      }
    }
    slot* l = first == m_status.begin() ? nullptr : *std::prev(first);
    slot* r = last == m_status.end() ? nullptr : *last;
    m_block.assign(first, last);

    if (l != nullptr) close(l, x_of(l), m_block.empty() ? (r ? x_of(r) : m_x) : m_x);
    for (std::size_t i = 0; i < m_block.size(); ++i)
      close(m_block[i], m_x, i + 1 < m_block.size() ? m_x : (r ? x_of(r) : m_x));

    m_order.clear();
    for (slot* s : m_block) {
      if (m_ends_at[s->edge] != m_event) m_order.push_back(s->edge);
      m_slot_of[s->edge] = nullptr;
    }
    m_order.insert(m_order.end(), starting.begin(), starting.end());
    std::sort(m_order.begin(), m_order.end(), [this](std::uint32_t a, std::uint32_t b) {
      return edge_before(m_edges, m_at, a, b);
    });

    // Slots are kept where they are and take the new edges in order; the
    // rest are removed or added next to them.
    m_fresh.clear();
    const std::size_t kept = std::min(m_block.size(), m_order.size());
    for (std::size_t i = 0; i < kept; ++i) {
      m_block[i]->edge = m_order[i];
      m_fresh.push_back(m_block[i]);
    }
    for (std::size_t i = kept; i < m_block.size(); ++i) {
      m_status.erase(m_block[i]->it);
      m_free.push_back(m_block[i]);
    }
    for (std::size_t i = kept; i < m_order.size(); ++i) {
      slot* s = new_slot();
      s->edge = m_order[i];
      s->it = m_status.insert(r != nullptr ? r->it : m_status.end(), s);
      m_fresh.push_back(s);
    }
    std::uint8_t state = l != nullptr ? l->state : 0;
    for (slot* s : m_fresh) {
      m_slot_of[s->edge] = s;
      s->stamp = m_event;
      s->open = false;
      state = static_cast<std::uint8_t>(state ^ m_edges[s->edge].toggle);
      s->state = state;
    }

    if (l != nullptr) open(l, x_of(l), m_fresh.empty() ? (r ? x_of(r) : m_x) : m_x);
    for (std::size_t i = 0; i < m_fresh.size(); ++i)
      if (i + 1 < m_fresh.size() || r != nullptr)
        open(m_fresh[i], m_x, i + 1 < m_fresh.size() ? m_x : x_of(r));

    if (m_fresh.empty()) {
      check(l, r);
    } else {
      check(l, m_fresh.front());
      check(m_fresh.back(), r);
    }
  }

  std::vector<sweep_edge> m_edges;
  bool m_clipped;
  work_watch* m_watch;
  ipoint m_at{0, 0};
  status_set m_status;
  std::vector<slot*> m_slot_of;
  std::vector<std::uint64_t> m_ends_at;
  std::deque<slot> m_pool;
  std::vector<slot*> m_free;
  slot m_probe;
  std::priority_queue<crossing, std::vector<crossing>, std::greater<crossing>> m_crossings;
  std::uint64_t m_event = 0;
  double m_y = 0, m_x = 0;
  std::vector<slot*> m_block, m_fresh;
  std::vector<std::uint32_t> m_order;
  std::vector<trapezoid> m_out;
};

void add_sweep_edges(const std::vector<path>& contours, std::uint8_t toggle,
                     std::vector<sweep_edge>& edges) {
  for (const path& c : contours) {
    const std::size_t n = c.size();
    if (n < 2) continue;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      ipoint a{round_device(c[j].x), round_device(c[j].y)};
      ipoint b{round_device(c[i].x), round_device(c[i].y)};
      if (same(a, b)) continue;  // no length
      if (precedes(b, a)) std::swap(a, b);
      edges.push_back({a, b, toggle});
    }
  }
}

// True when b lies on the straight way from a to c.
bool on_the_way(const HT_DCI_Point& a, const HT_DCI_Point& b, const HT_DCI_Point& c) {
  const std::int64_t ax = static_cast<std::int64_t>(b.x) - a.x, ay = static_cast<std::int64_t>(b.y) - a.y;
  const std::int64_t bx = static_cast<std::int64_t>(c.x) - b.x, by = static_cast<std::int64_t>(c.y) - b.y;
  return static_cast<wide>(ax) * by == static_cast<wide>(ay) * bx &&
         static_cast<wide>(ax) * bx + static_cast<wide>(ay) * by > 0;
}

bool same_point(const HT_DCI_Point& a, const HT_DCI_Point& b) { return a.x == b.x && a.y == b.y; }

// Drops repeated points and points in the middle of a straight side.
void tidy_outline(std::vector<HT_DCI_Point>& outline) {
  std::vector<HT_DCI_Point> out;
  out.reserve(outline.size());
  for (const HT_DCI_Point& p : outline) {
    if (!out.empty() && same_point(out.back(), p)) continue;
    while (out.size() >= 2 && on_the_way(out[out.size() - 2], out.back(), p)) out.pop_back();
    out.push_back(p);
  }
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    const std::size_t n = out.size();
    if (same_point(out[n - 1], out[0]) || on_the_way(out[n - 2], out[n - 1], out[0])) {
      out.pop_back();
      changed = true;
    } else if (on_the_way(out[n - 1], out[0], out[1])) {
      out.erase(out.begin());
      changed = true;
    }
  }
  outline = std::move(out);
}

wide twice_area(const std::vector<HT_DCI_Point>& p) {
  wide sum = 0;
  for (std::size_t i = 0, k = p.size() - 1; i < p.size(); k = i++)
    sum += static_cast<wide>(p[k].x) * p[i].y - static_cast<wide>(p[i].x) * p[k].y;
  return sum;
}

// --- Joining trapezoids into pieces ---------------------------------------------
// Each trapezoid is a ring of corner nodes, its bottom and top sides cut at the
// ends of every stretch it shares with a trapezoid below or above. Joining two
// trapezoids along such a stretch splices their rings: the shared stretch
// leaves, each end point stays once. A trapezoid joins a piece only through a
// single stretch, so a piece never closes round a hole and stays one simple
// outline; nodes that only cut a straight side are left out of the output.

struct shared_side {
  std::uint32_t below, above;  // the trapezoid ending at the height, the one starting there
  std::int32_t u, v;           // the shared stretch, u < v
  std::uint32_t v_below = 0, u_below = 0, u_above = 0, v_above = 0;  // its end nodes
};

class piece_joiner {
 public:
  // The watch is told the work as the second half of total, which starts at done.
  piece_joiner(const std::vector<trapezoid>& traps, std::size_t max_vertices, work_watch* watch,
               std::size_t done, std::size_t total)
      : m_traps(traps), m_max(max_vertices), m_watch(watch), m_done(done), m_total(total) {}

  // No pieces when the watch stopped the work.
  std::vector<std::vector<HT_DCI_Point>> run() {
    find_shared_sides();
    build_rings();
    if (!group()) return {};
    return emit();
  }

 private:
  struct side_ref {
    std::int32_t y, xl, xr;
    std::uint32_t trap;
  };

  void find_shared_sides() {
    std::vector<side_ref> tops, bottoms;  // tops end a trapezoid, bottoms start one
    tops.reserve(m_traps.size());
    bottoms.reserve(m_traps.size());
    for (std::uint32_t i = 0; i < m_traps.size(); ++i) {
      const trapezoid& t = m_traps[i];
      if (t.xl1 < t.xr1) tops.push_back({t.y1, t.xl1, t.xr1, i});
      if (t.xl0 < t.xr0) bottoms.push_back({t.y0, t.xl0, t.xr0, i});
    }
    const auto order = [](const side_ref& a, const side_ref& b) {
      return a.y < b.y || (a.y == b.y && a.xl < b.xl);
    };
    std::sort(tops.begin(), tops.end(), order);
    std::sort(bottoms.begin(), bottoms.end(), order);
    std::size_t i = 0, j = 0;
    while (i < tops.size() && j < bottoms.size()) {
      const side_ref& a = tops[i];
      const side_ref& b = bottoms[j];
      if (a.y != b.y) {
        (a.y < b.y ? i : j)++;
        continue;
      }
      const std::int32_t u = std::max(a.xl, b.xl), v = std::min(a.xr, b.xr);
      if (u < v) m_shared.push_back({a.trap, b.trap, u, v});
      (a.xr < b.xr ? i : j)++;
    }
  }

  std::uint32_t add_node(std::int32_t x, std::int32_t y, bool real) {
    m_x.push_back(x);
    m_y.push_back(y);
    m_real.push_back(real ? 1 : 0);
    const auto n = static_cast<std::uint32_t>(m_forward.size());
    m_forward.push_back(n);
    return n;
  }

  void build_rings() {
    const std::size_t n = m_traps.size();
    // The shared sides of each trapezoid, at its bottom and at its top.
    std::vector<std::uint32_t> start(n + 1, 0);
    for (const shared_side& s : m_shared) {
      ++start[s.below + 1];
      ++start[s.above + 1];
    }
    for (std::size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    m_side_start = start;
    m_sides.assign(m_shared.size() * 2, 0);
    for (std::uint32_t k = 0; k < m_shared.size(); ++k) {
      m_sides[start[m_shared[k].below]++] = k;
      m_sides[start[m_shared[k].above]++] = k;
    }
    m_first.resize(n);
    m_own.resize(n);
    std::vector<std::int32_t> xs;
    std::vector<std::uint32_t> ring;
    for (std::uint32_t t = 0; t < n; ++t) {
      const trapezoid& z = m_traps[t];
      ring.clear();
      // Bottom side, left to right.
      xs.assign({z.xl0, z.xr0});
      for (std::uint32_t k = m_side_start[t]; k < m_side_start[t + 1]; ++k) {
        const shared_side& s = m_shared[m_sides[k]];
        if (s.above == t) xs.insert(xs.end(), {s.u, s.v});
      }
      std::sort(xs.begin(), xs.end());
      xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
      const auto bottom = static_cast<std::uint32_t>(m_x.size());
      for (std::int32_t x : xs) ring.push_back(add_node(x, z.y0, x == z.xl0 || x == z.xr0));
      const std::size_t bottom_count = xs.size();
      // Top side, right to left.
      xs.assign({z.xl1, z.xr1});
      for (std::uint32_t k = m_side_start[t]; k < m_side_start[t + 1]; ++k) {
        const shared_side& s = m_shared[m_sides[k]];
        if (s.below == t) xs.insert(xs.end(), {s.u, s.v});
      }
      std::sort(xs.begin(), xs.end(), std::greater<>());
      xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
      const auto top = static_cast<std::uint32_t>(m_x.size());
      for (std::int32_t x : xs) ring.push_back(add_node(x, z.y1, x == z.xl1 || x == z.xr1));
      m_next.resize(m_x.size());
      m_prev.resize(m_x.size());
      for (std::size_t i = 0; i < ring.size(); ++i) {
        m_next[ring[i]] = ring[(i + 1) % ring.size()];
        m_prev[ring[(i + 1) % ring.size()]] = ring[i];
      }
      m_first[t] = bottom;
      m_own[t] = static_cast<std::size_t>(std::count_if(
          ring.begin(), ring.end(), [this](std::uint32_t k) { return m_real[k] != 0; }));
      // The end nodes of each shared stretch on this trapezoid.
      for (std::uint32_t k = m_side_start[t]; k < m_side_start[t + 1]; ++k) {
        shared_side& s = m_shared[m_sides[k]];
        if (s.above == t) {
          s.u_above = node_at(bottom, bottom_count, s.u, true);
          s.v_above = node_at(bottom, bottom_count, s.v, true);
        } else {
          s.v_below = node_at(top, xs.size(), s.v, false);
          s.u_below = node_at(top, xs.size(), s.u, false);
        }
      }
    }
  }

  // The node at x among count nodes from `from`, in ascending or descending x.
  std::uint32_t node_at(std::uint32_t from, std::size_t count, std::int32_t x, bool ascending) const {
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      const std::int32_t m = m_x[from + mid];
      if (ascending ? m < x : m > x)
        lo = mid + 1;
      else
        hi = mid;
    }
    return from + static_cast<std::uint32_t>(lo);
  }

  std::uint32_t live(std::uint32_t n) {
    std::uint32_t root = n;
    while (m_forward[root] != root) root = m_forward[root];
    while (m_forward[n] != root) {
      const std::uint32_t up = m_forward[n];
      m_forward[n] = root;
      n = up;
    }
    return root;
  }

  // Points of the piece after joining along s, or 0 when the rings do not fit.
  std::size_t joined_count(const shared_side& s, std::size_t a, std::size_t b) {
    // Stretches that overlap by rounding share nodes: each node joins once.
    if (live(s.v_below) != s.v_below || live(s.u_above) != s.u_above) return 0;
    const std::uint32_t ua = live(s.u_below), vb = live(s.v_above);
    if (m_next[s.v_below] != ua || m_next[s.u_above] != vb) return 0;
    return a + b - m_real[s.v_below] - m_real[s.u_above] + (m_real[ua] ? 0 : 1) +
           (m_real[vb] ? 0 : 1);
  }

  void splice(const shared_side& s) {
    const std::uint32_t ua = live(s.u_below), vb = live(s.v_above);
    const std::uint32_t p = m_prev[s.v_below], q = m_prev[s.u_above];
    m_next[p] = vb;
    m_prev[vb] = p;
    m_next[q] = ua;
    m_prev[ua] = q;
    m_forward[s.v_below] = vb;
    m_forward[s.u_above] = ua;
    m_real[ua] = m_real[vb] = 1;
  }

  // Grows pieces breadth first from trapezoids in sweep order; a trapezoid
  // that does not fit, or would touch its piece twice, seeds a later piece.
  // False when the watch stopped it.
  bool group() {
    const std::size_t n = m_traps.size();
    constexpr std::uint32_t none = 0xffffffffu;
    m_piece_of.assign(n, none);
    std::vector<std::uint32_t> touch_piece(n, none), touch_count(n, 0), touch_side(n, 0);
    std::deque<std::uint32_t> seeds, queue;
    std::size_t scan = 0;
    while (true) {
      std::uint32_t seed = none;
      while (!seeds.empty() && seed == none) {
        if (m_piece_of[seeds.front()] == none) seed = seeds.front();
        seeds.pop_front();
      }
      while (seed == none && scan < n) {
        if (m_piece_of[scan] == none) seed = static_cast<std::uint32_t>(scan);
        ++scan;
      }
      if (seed == none) break;
      if (!still_going(scan)) return false;
      const auto piece = static_cast<std::uint32_t>(m_pieces.size());
      m_pieces.push_back(m_first[seed]);
      std::size_t count = m_own[seed];
      const auto take = [&](std::uint32_t t) {
        m_piece_of[t] = piece;
        for (std::uint32_t k = m_side_start[t]; k < m_side_start[t + 1]; ++k) {
          const shared_side& s = m_shared[m_sides[k]];
          const std::uint32_t other = s.below == t ? s.above : s.below;
          if (m_piece_of[other] != none) continue;
          if (touch_piece[other] != piece) {
            touch_piece[other] = piece;
            touch_count[other] = 0;
          }
          ++touch_count[other];
          touch_side[other] = m_sides[k];
          queue.push_back(other);
        }
      };
      take(seed);
      while (!queue.empty()) {
        const std::uint32_t t = queue.front();
        queue.pop_front();
        if (m_piece_of[t] != none) continue;
        if (touch_count[t] != 1) {
          seeds.push_back(t);
          continue;
        }
        const shared_side& s = m_shared[touch_side[t]];
        const std::size_t joined = joined_count(s, count, m_own[t]);
        if (joined == 0 || joined > m_max) {
          seeds.push_back(t);
          continue;
        }
        splice(s);
        count = joined;
        take(t);
        if (!still_going(scan)) return false;
      }
    }
    return true;
  }

  // Tells the watch every few thousand steps; false when it stops the work.
  bool still_going(std::size_t scanned) {
    if (m_watch == nullptr || ++m_steps % steps_per_watch != 0) return true;
    const std::size_t n = m_traps.size();
    const std::size_t half = m_total - m_done;
    return !m_watch->stop(m_done + (n == 0 ? half : half * scanned / n), m_total);
  }

  std::vector<std::vector<HT_DCI_Point>> emit() {
    std::vector<std::vector<HT_DCI_Point>> out;
    std::vector<HT_DCI_Point> outline;
    for (std::uint32_t first : m_pieces) {
      const std::uint32_t start = live(first);
      outline.clear();
      std::uint32_t k = start;
      do {
        if (m_real[k]) outline.push_back({m_x[k], m_y[k], 0});
        k = m_next[k];
      } while (k != start);
      tidy_outline(outline);
      if (outline.size() >= 3 && twice_area(outline) != 0) out.push_back(outline);
    }
    return out;
  }

  const std::vector<trapezoid>& m_traps;
  std::size_t m_max;
  work_watch* m_watch;
  std::size_t m_done, m_total, m_steps = 0;
  std::vector<shared_side> m_shared;
  std::vector<std::uint32_t> m_side_start, m_sides;
  std::vector<std::int32_t> m_x, m_y;
  std::vector<std::uint8_t> m_real;
  std::vector<std::uint32_t> m_next, m_prev, m_forward;
  std::vector<std::uint32_t> m_first;
  std::vector<std::size_t> m_own;
  std::vector<std::uint32_t> m_piece_of;
  std::vector<std::uint32_t> m_pieces;  // a node of each piece's ring
};

}  // namespace

std::vector<std::vector<HT_DCI_Point>> band_pieces(const std::vector<path>& subject,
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


std::vector<std::vector<HT_DCI_Point>> fill_pieces(const std::vector<path>& subject,
                                                   const clip_region* clip, int max_vertices,
                                                   work_watch* watch) {
  std::vector<sweep_edge> edges;
  add_sweep_edges(subject, 1, edges);
  if (edges.empty()) return {};
  if (clip != nullptr) {
    std::int64_t y_lo = edges[0].lo.y, y_hi = edges[0].hi.y;
    for (const sweep_edge& e : edges) {
      y_lo = std::min(y_lo, e.lo.y);
      y_hi = std::max(y_hi, e.hi.y);
    }
    std::vector<sweep_edge> clip_edges;
    add_sweep_edges(clip->contours, 2, clip_edges);
    // Clip edges above or below the subject cannot matter.
    for (const sweep_edge& e : clip_edges)
      if (e.hi.y >= y_lo && e.lo.y <= y_hi) edges.push_back(e);
  }
  const std::size_t half = 2 * edges.size();  // the sweep's end points
  area_sweep sweep(std::move(edges), clip != nullptr, watch);
  const std::vector<trapezoid> trapezoids = sweep.run();
  if (sweep.stopped) return {};
  piece_joiner joiner(trapezoids, static_cast<std::size_t>(std::max(max_vertices, 4)), watch, half,
                      2 * half);
  return joiner.run();
}

}  // namespace tarvex
