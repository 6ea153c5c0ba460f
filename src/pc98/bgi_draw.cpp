// SPDX-License-Identifier: GPL-2.0-or-later
// Lines, rectangles, arcs and ellipses.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "pc98/bgi.h"
#include "pc98/gfx_state.h"

namespace pc98 {

namespace gfx {

namespace {

using Wide = __int128;

// Radii beyond a 16-bit int are not drawn.
constexpr long kMaxRadius = 32767;

void plot_thick(long x, long y, int thickness, bool across_y, uint8_t colour) {
  plot(x, y, colour);
  if (thickness != THICK_WIDTH) return;
  if (across_y) {
    plot(x, y - 1, colour);
    plot(x, y + 1, colour);
  } else {
    plot(x - 1, y, colour);
    plot(x + 1, y, colour);
  }
}

}  // namespace

void draw_line(long x1, long y1, long x2, long y2, int thickness, uint8_t colour) {
  long dx = x2 - x1, dy = y2 - y1;
  bool x_major = std::labs(dx) >= std::labs(dy);
  // Walk along the major axis from its smaller end, so that a line and its reverse are the
  // same pixels. The minor coordinate of step i is Bresenham's, computed directly, so only the
  // steps that land on the page are visited whatever the end points.
  long m1 = x_major ? x1 : y1, m2 = x_major ? x2 : y2;
  long n1 = x_major ? y1 : x1, n2 = x_major ? y2 : x2;
  if (m1 > m2) {
    std::swap(m1, m2);
    std::swap(n1, n2);
  }
  long n = m2 - m1;
  long minor_delta = n2 - n1;
  long minor_step = minor_delta < 0 ? -1 : 1;
  Wide am = minor_delta < 0 ? -static_cast<Wide>(minor_delta) : minor_delta;
  long limit = (x_major ? W : H) - 1;
  long first = m1 < 0 ? -m1 : 0;
  long last = m2 > limit ? limit - m1 : n;
  for (long i = first; i <= last; ++i) {
    long minor = n1;
    if (n > 0) minor += minor_step * static_cast<long>((2 * Wide(i) * am + n) / (2 * Wide(n)));
    long major = m1 + i;
    if (x_major)
      plot_thick(major, minor, thickness, true, colour);
    else
      plot_thick(minor, major, thickness, false, colour);
  }
}

}  // namespace gfx

namespace {

using gfx::state;

double radians(double degrees) { return degrees * M_PI / 180.0; }

// The pixels of an ellipse with radii a, b > 0 relative to its centre, y up, in order
// counter-clockwise from angle 0. Midpoint algorithm over one quadrant, mirrored.
std::vector<std::pair<long, long>> ellipse_points(long a, long b) {
  std::vector<std::pair<long, long>> quad;  // from (0, b) to (a, 0)
  int64_t a2 = a * a, b2 = b * b;
  int64_t x = 0, y = b;
  int64_t dx = 0, dy = 2 * a2 * y;
  // Decision values times 4 keep the arithmetic integral.
  int64_t d = 4 * b2 - 4 * a2 * b + a2;
  while (dx < dy) {
    quad.emplace_back(x, y);
    ++x;
    dx += 2 * b2;
    if (d < 0) {
      d += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      d += 4 * (dx - dy + b2);
    }
  }
  __int128 d2 = __int128(b2) * (2 * x + 1) * (2 * x + 1) + __int128(4 * a2) * (y - 1) * (y - 1) -
                __int128(4 * a2) * b2;
  while (y >= 0) {
    quad.emplace_back(x, y);
    --y;
    dy -= 2 * a2;
    if (d2 > 0) {
      d2 += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      d2 += 4 * (dx - dy + a2);
    }
  }
  // On a very flat ellipse the steps end on the axis short of its end; run on along it.
  for (int64_t tail = quad.back().first + 1; quad.back().second == 0 && tail <= a; ++tail)
    quad.emplace_back(tail, 0);
  size_t q = quad.size();
  std::vector<std::pair<long, long>> out;
  out.reserve(4 * q);
  for (size_t i = q; i-- > 0;) out.push_back(quad[i]);                                  // 0..90
  for (size_t i = 1; i < q; ++i) out.emplace_back(-quad[i].first, quad[i].second);      // ..180
  for (size_t i = q - 1; i-- > 0;) out.emplace_back(-quad[i].first, -quad[i].second);   // ..270
  for (size_t i = 1; i + 1 < q; ++i) out.emplace_back(quad[i].first, -quad[i].second);  // ..360
  return out;
}

// Angle of a point of the ellipse in degrees 0-360, measured as the ellipse's parameter.
double point_angle(long x, long y, long a, long b) {
  double t = std::atan2(static_cast<double>(y) * a, static_cast<double>(x) * b) * 180.0 / M_PI;
  return t < 0 ? t + 360.0 : t;
}

size_t nearest(const std::vector<std::pair<long, long>>& pts, long a, long b, double angle) {
  size_t best = 0;
  double best_diff = 1e9;
  for (size_t i = 0; i < pts.size(); ++i) {
    double diff = std::fabs(point_angle(pts[i].first, pts[i].second, a, b) - angle);
    diff = std::fmin(diff, 360.0 - diff);
    if (diff < best_diff) {
      best_diff = diff;
      best = i;
    }
  }
  return best;
}

void draw_ellipse(int xc, int yc, int stangle, int endangle, long a, long b) {
  if (a < 0 || b < 0 || a > gfx::kMaxRadius || b > gfx::kMaxRadius) return;
  long cx = xc, cy = yc;
  if (cx + a < -1 || cx - a > gfx::W || cy + b < -1 || cy - b > gfx::H) return;
  uint8_t colour = gfx::colour_bits(state().colour);
  int thickness = state().thickness;
  // end < start means the arc runs on past 360 degrees.
  long st = ((stangle % 360) + 360) % 360;
  long span = static_cast<long>(endangle) - stangle;
  if (span < 0) span = ((span % 360) + 360) % 360;
  if (span > 360) span = 360;

  if (a == 0 || b == 0) {
    // A flat ellipse is a segment: follow its parameter degree by degree.
    long px = 0, py = 0;
    for (long t = 0; t <= span; ++t) {
      double r = radians(static_cast<double>(st + t));
      long x = cx + std::lround(a * std::cos(r)), y = cy - std::lround(b * std::sin(r));
      if (t == 0) px = x, py = y;
      gfx::draw_line(px, py, x, y, thickness, colour);
      px = x, py = y;
    }
    return;
  }

  auto pts = ellipse_points(a, b);
  size_t n = pts.size();
  size_t from = nearest(pts, a, b, static_cast<double>(st));
  size_t count = n;
  if (span < 360) {
    size_t to = nearest(pts, a, b, static_cast<double>((st + span) % 360));
    count = (to + n - from) % n + 1;
    if (count == 1 && span > 180) count = n;  // nearly a full turn on a small ellipse
  }
  int64_t a2 = a * a, b2 = b * b;
  for (size_t k = 0; k < count; ++k) {
    auto [x, y] = pts[(from + k) % n];
    // Where the curve runs mostly horizontally its thickness is taken across y.
    gfx::plot_thick(cx + x, cy - y, thickness, std::labs(y) * a2 >= std::labs(x) * b2, colour);
  }
}

}  // namespace

void setlinestyle(int style, unsigned pattern, int thickness) {
  (void)style;
  (void)pattern;
  if (thickness != NORM_WIDTH && thickness != THICK_WIDTH) {
    state().error = grError;
    return;
  }
  state().thickness = thickness;
}

void line(int x1, int y1, int x2, int y2) {
  gfx::draw_line(x1, y1, x2, y2, state().thickness, gfx::colour_bits(state().colour));
}

void rectangle(int left, int top, int right, int bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
  draw_ellipse(x, y, stangle, endangle, radius, radius);
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  draw_ellipse(x, y, stangle, endangle, xradius, yradius);
}

}  // namespace pc98
