// SPDX-License-Identifier: GPL-2.0-or-later
// Lines, rectangles, arcs and ellipses.
#include <climits>
#include <cmath>

#include "pc98/bgi_fixture.h"

namespace {

using bgi_test::art;
using bgi_test::connected8;
using bgi_test::lit;
using bgi_test::Point;
using Draw = bgi_test::Graphics;

TEST_F(Draw, RectangleIsFourLinesWithBothCorners) {
  pc98::setcolor(6);
  pc98::rectangle(1, 1, 5, 3);
  std::vector<std::string> want = {
      ".......", ".66666.", ".6...6.", ".66666.", ".......",
  };
  EXPECT_EQ(art(0, 0, 6, 4), want);
}

// Distance of a pixel centre from the segment (x1, y1)-(x2, y2).
double segment_distance(Point p, int x1, int y1, int x2, int y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((p.first - x1) * dx + (p.second - y1) * dy) / len2;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.first - (x1 + t * dx), p.second - (y1 + t * dy));
}

struct Segment {
  int x1, y1, x2, y2;
};
const Segment kSegments[] = {
    {10, 10, 60, 10},  {10, 10, 10, 60},  {10, 10, 60, 60}, {60, 10, 10, 60},
    {10, 10, 100, 37}, {100, 37, 10, 10}, {20, 5, 31, 90},  {5, 90, 300, 80},
    {30, 30, 30, 30},  {600, 10, 5, 395}, {0, 399, 639, 0},
};

TEST_F(Draw, ThinLinesFollowTheIdealAndJoinBothEnds) {
  for (const Segment& s : kSegments) {
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
    pc98::cleardevice();
    pc98::setcolor(15);
    pc98::line(s.x1, s.y1, s.x2, s.y2);
    auto pts = lit();
    EXPECT_TRUE(pts.count({s.x1, s.y1}));
    EXPECT_TRUE(pts.count({s.x2, s.y2}));
    EXPECT_EQ(pts.size(),
              static_cast<size_t>(std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1));
    EXPECT_TRUE(connected8(pts));
    for (Point p : pts)
      EXPECT_LE(segment_distance(p, s.x1, s.y1, s.x2, s.y2), 0.75) << p.first << "," << p.second;
  }
}

TEST_F(Draw, ALineAndItsReverseAreTheSamePixels) {
  pc98::setcolor(15);
  pc98::line(10, 10, 100, 37);
  auto forward = lit();
  pc98::cleardevice();
  pc98::line(100, 37, 10, 10);
  EXPECT_EQ(lit(), forward);
}

TEST_F(Draw, ThickLineIsTheLineAndItsNeighboursAcross) {
  for (const Segment& s : kSegments) {
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
    pc98::cleardevice();
    pc98::setcolor(15);
    pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::NORM_WIDTH);
    pc98::line(s.x1, s.y1, s.x2, s.y2);
    auto thin = lit();
    pc98::cleardevice();
    setlinestyle(pc98::SOLID_LINE, 0, pc98::THICK_WIDTH);
    pc98::line(s.x1, s.y1, s.x2, s.y2);
    bool across_y = std::abs(s.x2 - s.x1) >= std::abs(s.y2 - s.y1);
    std::set<Point> want;
    for (auto [x, y] : thin)
      for (int d = -1; d <= 1; ++d) {
        Point p = across_y ? Point{x, y + d} : Point{x + d, y};
        if (p.first >= 0 && p.first < pc98::SCREEN_W && p.second >= 0 && p.second < pc98::SCREEN_H)
          want.insert(p);
      }
    EXPECT_EQ(lit(), want);
  }
}

TEST_F(Draw, LinesAreClippedWhateverTheirEnds) {
  pc98::setcolor(15);
  pc98::line(-1000000, 200, 1000000, 200);
  pc98::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  pc98::line(320, INT_MIN, 320, INT_MAX);
  pc98::line(INT_MAX, 5, INT_MAX, 5);
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::THICK_WIDTH);
  pc98::line(-5, -1, 700, -1);  // only its lower neighbour row lands on the page
  for (int x : {0, 100, 639}) EXPECT_EQ(pc98::getpixel(x, 200), 15);
  for (int y : {0, 200, 399}) EXPECT_EQ(pc98::getpixel(320, y), 15);
  for (int x : {0, 320, 639}) EXPECT_EQ(pc98::getpixel(x, 0), 15);
  EXPECT_EQ(pc98::getpixel(5, 1), 0);
}

// Arcs: every pixel within a pixel of the circle, inside the angles, one connected piece, both
// ends drawn, and nothing left out between them.
struct ArcCase {
  int x, y, st, end, r;
};
const ArcCase kArcs[] = {
    {48, 38, 22, 155, 8},    {48, 38, 22, 155, 12},    {48, 38, 22, 155, 16},  // the wave motif
    {100, 100, 90, 180, 20}, {100, 100, 180, 270, 20}, {100, 100, 270, 360, 20},
    {100, 100, 0, 90, 20},   {320, 200, 0, 360, 150},  {320, 200, 300, 60, 40},  // end < start
    {200, 200, 45, 46, 30},  {300, 200, 10, 350, 3},   {320, 200, -90, 90, 60},
};

double angle_of(double dx, double dy) {  // screen offsets, y down; degrees 0-360
  double a = std::atan2(-dy, dx) * 180 / M_PI;
  return a < 0 ? a + 360 : a;
}

bool within_angles(double a, int st, int end, double slack) {
  int s = ((st % 360) + 360) % 360;
  int span = end - st;
  if (span < 0) span = ((span % 360) + 360) % 360;
  double off = std::fmod(a - s + 720 + slack, 360.0);
  return off <= span + 2 * slack;
}

TEST_F(Draw, ArcsStayOnTheCircleBetweenTheirEnds) {
  for (const ArcCase& c : kArcs) {
    SCOPED_TRACE(testing::Message()
                 << "arc " << c.x << "," << c.y << " " << c.st << "-" << c.end << " r" << c.r);
    pc98::cleardevice();
    pc98::setcolor(15);
    pc98::arc(c.x, c.y, c.st, c.end, c.r);
    auto pts = lit();
    ASSERT_FALSE(pts.empty());
    EXPECT_TRUE(connected8(pts));
    double slack = 60.0 / c.r;  // degrees that a pixel spans at this radius
    for (auto [x, y] : pts) {
      double dx = x - c.x, dy = y - c.y;
      EXPECT_LT(std::fabs(std::hypot(dx, dy) - c.r), 1.0) << x << "," << y;
      EXPECT_TRUE(within_angles(angle_of(dx, dy), c.st, c.end, slack)) << x << "," << y;
    }
    // Both ends, and the middle: a drawn pixel within a pixel of each.
    int span = c.end - c.st;
    if (span < 0) span = ((span % 360) + 360) % 360;
    for (double a : {double(c.st), c.st + span / 2.0, double(c.st + span)}) {
      double ex = c.x + c.r * std::cos(a * M_PI / 180), ey = c.y - c.r * std::sin(a * M_PI / 180);
      bool near = false;
      for (auto [x, y] : pts) near |= std::hypot(x - ex, y - ey) <= 1.0;
      EXPECT_TRUE(near) << "no pixel near angle " << a;
    }
  }
}

TEST_F(Draw, QuarterArcsEndExactlyWhereTheRoundedButtonsSidesStart) {
  struct Quarter {
    int st, end;
    Point a, b;  // the ends, relative to the centre
  };
  const int r = 12;
  const Quarter quarters[] = {{90, 180, {0, -r}, {-r, 0}},
                              {180, 270, {-r, 0}, {0, r}},
                              {270, 360, {0, r}, {r, 0}},
                              {0, 90, {r, 0}, {0, -r}}};
  for (const Quarter& q : quarters) {
    SCOPED_TRACE(testing::Message() << q.st << "-" << q.end);
    pc98::cleardevice();
    pc98::setcolor(15);
    pc98::arc(50, 50, q.st, q.end, r);
    auto pts = lit();
    EXPECT_TRUE(pts.count({50 + q.a.first, 50 + q.a.second}));
    EXPECT_TRUE(pts.count({50 + q.b.first, 50 + q.b.second}));
    auto box = bgi_test::bounds(pts);
    EXPECT_EQ(box.right - box.left, r);  // no aspect correction
    EXPECT_EQ(box.bottom - box.top, r);
  }
}

TEST_F(Draw, FullCircleReachesExactlyTheRadius) {
  pc98::setcolor(15);
  pc98::arc(200, 150, 0, 360, 37);
  auto box = bgi_test::bounds(lit());
  EXPECT_EQ(box.left, 200 - 37);
  EXPECT_EQ(box.right, 200 + 37);
  EXPECT_EQ(box.top, 150 - 37);
  EXPECT_EQ(box.bottom, 150 + 37);
}

TEST_F(Draw, ThickArcJoinsThickSidesWithoutAStep) {
  // The dark part of a rounded button: a thick quarter arc and the two thick sides from its ends.
  pc98::setcolor(15);
  pc98::setlinestyle(pc98::SOLID_LINE, 0, pc98::THICK_WIDTH);
  const int cx = 100, cy = 80, r = 10;
  pc98::arc(cx, cy, 270, 360, r);
  auto arc_only = lit();
  pc98::line(cx + r, cy, cx + r, cy - 30);
  pc98::line(cx - 30, cy + r, cx, cy + r);
  auto all = lit();
  EXPECT_TRUE(connected8(arc_only));
  // At both ends the arc already covers the sides' first row of three pixels.
  for (int d = -1; d <= 1; ++d) {
    EXPECT_TRUE(arc_only.count({cx + r + d, cy}));
    EXPECT_TRUE(arc_only.count({cx, cy + r + d}));
  }
  for (auto [x, y] : arc_only) {
    double dist = std::hypot(x - cx, y - cy);
    EXPECT_LT(std::fabs(dist - r), 2.0) << x << "," << y;
  }
  // No holes along the band: every pixel of the quarter whose centre is within half a pixel of
  // the curve is drawn.
  for (int y = cy; y <= cy + r + 1; ++y)
    for (int x = cx; x <= cx + r + 1; ++x)
      if (std::fabs(std::hypot(x - cx, y - cy) - r) <= 0.5) {
        EXPECT_TRUE(arc_only.count({x, y})) << x << "," << y;
      }
  EXPECT_TRUE(connected8(all));
}

TEST_F(Draw, EllipseUsesBothRadiiWithoutCorrection) {
  pc98::setcolor(15);
  pc98::ellipse(300, 200, 0, 360, 50, 20);
  auto pts = lit();
  auto box = bgi_test::bounds(pts);
  EXPECT_EQ(box.left, 250);
  EXPECT_EQ(box.right, 350);
  EXPECT_EQ(box.top, 180);
  EXPECT_EQ(box.bottom, 220);
  EXPECT_TRUE(connected8(pts));
  for (auto [x, y] : pts) {
    double dx = (x - 300) / 50.0, dy = (y - 200) / 20.0;
    // Within a pixel of the curve: the implicit value moves by about 2/radius per pixel.
    EXPECT_LT(std::fabs(std::hypot(dx, dy) - 1.0), 2.0 / 20) << x << "," << y;
  }
  pc98::cleardevice();
  pc98::ellipse(300, 200, 0, 90, 50, 20);  // the upper-right quarter
  box = bgi_test::bounds(lit());
  EXPECT_EQ(box.left, 300);
  EXPECT_EQ(box.right, 350);
  EXPECT_EQ(box.top, 180);
  EXPECT_EQ(box.bottom, 200);
}

TEST_F(Draw, NarrowEllipsesReachTheirEndsAndStayOnTheCurve) {
  const std::pair<int, int> radii[] = {{15, 1}, {1, 15}, {40, 2}, {2, 40},
                                       {1, 1},  {60, 7}, {3, 25}};
  for (auto [a, b] : radii) {
    SCOPED_TRACE(testing::Message() << a << " x " << b);
    pc98::cleardevice();
    pc98::setcolor(15);
    pc98::ellipse(320, 200, 0, 360, a, b);
    auto pts = lit();
    auto box = bgi_test::bounds(pts);
    EXPECT_EQ(box.left, 320 - a);
    EXPECT_EQ(box.right, 320 + a);
    EXPECT_EQ(box.top, 200 - b);
    EXPECT_EQ(box.bottom, 200 + b);
    EXPECT_TRUE(connected8(pts));
    for (auto [x, y] : pts) {
      double nearest = 1e9;
      for (int k = 0; k < 720; ++k) {
        double t = k * M_PI / 360;
        nearest =
            std::min(nearest, std::hypot(x - 320 - a * std::cos(t), y - 200 - b * std::sin(t)));
      }
      EXPECT_LE(nearest, 0.75) << x << "," << y;
    }
  }
}

TEST_F(Draw, DegenerateAndHugeArcsAreHarmless) {
  pc98::setcolor(15);
  pc98::arc(10, 10, 0, 360, 0);
  EXPECT_EQ(lit(), (std::set<Point>{{10, 10}}));
  pc98::cleardevice();
  pc98::ellipse(100, 100, 0, 360, 0, 5);  // flat: a segment
  EXPECT_EQ(bgi_test::bounds(lit()).top, 95);
  EXPECT_EQ(bgi_test::bounds(lit()).bottom, 105);
  pc98::cleardevice();
  pc98::arc(100, 100, 0, 360, -5);
  pc98::arc(320, 200, 0, 360, INT_MAX);
  pc98::arc(INT_MIN, INT_MIN, 0, 360, 20);
  pc98::ellipse(320, 200, INT_MIN, INT_MAX, 10, 10);
  EXPECT_TRUE(lit().size() > 0);  // the last one is a whole circle
  // A big circle from outside the page still crosses it.
  pc98::cleardevice();
  pc98::arc(-2000, 200, 0, 360, 2100);
  auto pts = lit();
  EXPECT_FALSE(pts.empty());
  for (auto [x, y] : pts) EXPECT_LT(std::fabs(std::hypot(x + 2000, y - 200) - 2100), 1.0);
}

TEST_F(Draw, ArcAngleFormsTable) {
  // The same arc written with angles beyond 360 or negative.
  struct Forms {
    int st, end, st2, end2;
  };
  const Forms forms[] = {{30, 120, 390, 480}, {300, 60, -60, 60}, {200, 100, 200, 460}};
  for (const Forms& f : forms) {
    SCOPED_TRACE(testing::Message() << f.st << "-" << f.end << " vs " << f.st2 << "-" << f.end2);
    pc98::cleardevice();
    pc98::setcolor(15);
    pc98::arc(200, 200, f.st, f.end, 40);
    auto a = lit();
    pc98::cleardevice();
    pc98::arc(200, 200, f.st2, f.end2, 40);
    EXPECT_EQ(lit(), a);
  }
}

}  // namespace
