#include "output/graph.h"

#include "casename.h"
#include "sample.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvik {

void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const Segment& l, std::ostream* os) {
    *os << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2 << ")";
}

namespace {

// The axes as the graph window lays them out.
const Segment LINE1{1200, 720, 1200, 5520};
const Segment LINE2{1200, 5520, 7080, 5520};

Segment across(int y) {
    return {LINE2.x1, y, LINE2.x2, y};
}

TEST(Graph, SampleDotsAndItsOneBreak) {
    const AppState s = sampleclassing();
    const GraphGeometry g = graphgeometry(s, LINE1, LINE2, true);
    EXPECT_EQ(g.dots, (std::vector<Point>{{3160, 5520}, {5120, 5209}, {7080, 720}}));
    EXPECT_EQ(g.breaks, std::vector<Segment>{across(3120)});

    const GraphGeometry fromlist = graphgeometry(s, LINE1, LINE2, false);
    EXPECT_EQ(fromlist.dots, g.dots);
    EXPECT_TRUE(fromlist.breaks.empty());
}

TEST(Graph, BreaksOffTheAxesStayOff) {
    AppState s = sampleclassing();
    newclasstable(s, 3);
    s.classhigh[1] = 10000; // 9977 x 4800 / 6709 = 7138.16
    s.classhigh[2] = 0;     // -23 x 4800 / 6709 = -16.46
    EXPECT_EQ(graphgeometry(s, LINE1, LINE2, true).breaks,
              (std::vector<Segment>{across(5520 - 7138), across(5520 + 17)}));
}

// No imported data set spans more than a double holds, but were one loaded,
// its NaN heights would lie on the horizontal axis rather than reach a
// conversion to int.
TEST(Graph, HeightsBeyondDoublesLieOnTheAxis) {
    AppState s;
    loadrecords(s, {{"low", -1.7e308}, {"high", 1.7e308}}, "span");
    newclasstable(s, 2);
    s.classhigh[1] = 1.7e308;
    const GraphGeometry g = graphgeometry(s, LINE1, LINE2, true);
    EXPECT_EQ(g.dots, (std::vector<Point>{{4140, 5520}, {7080, 5520}}));
    EXPECT_EQ(g.breaks, std::vector<Segment>{across(5520)});
}

TEST(Graph, OneClassDrawsNoBreak) {
    AppState s = sampleclassing();
    newclasstable(s, 1);
    s.classhigh[1] = 6732;
    EXPECT_TRUE(graphgeometry(s, LINE1, LINE2, true).breaks.empty());
}

// x of dot n among count observations. Single precision puts the last of 41
// one unit short of the axis end (5880 / 41 rounds down as a float), while
// with 9 the product n x step, rounded as a float, reaches 1960 and 5880
// where carried exactly it would stay just below them.
struct StepCase {
    std::string name;
    int count;
    int n;
    int x;
};

class SinglePrecision : public testing::TestWithParam<StepCase> {};

TEST_P(SinglePrecision, PlacesTheDot) {
    const StepCase& c = GetParam();
    AppState s;
    std::vector<Record> records;
    for (int i = 1; i <= c.count; ++i)
        records.push_back({"r" + std::to_string(i), static_cast<double>(i)});
    loadrecords(s, records, "steps");
    const GraphGeometry g = graphgeometry(s, LINE1, LINE2, false);
    ASSERT_EQ(g.dots.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(g.dots[c.n - 1].x, c.x);
}

INSTANTIATE_TEST_SUITE_P(Graph, SinglePrecision,
                         testing::Values(StepCase{"FirstOf41", 41, 1, 1200 + 143},
                                         StepCase{"LastOf41", 41, 41, 7079},
                                         StepCase{"ThirdOf9", 9, 3, 1200 + 1960},
                                         StepCase{"LastOf9", 9, 9, 7080}),
                         CaseName{});

// Equal values leave no range to scale by: everything lies on the horizontal axis.
struct FlatCase {
    std::string name;
    std::vector<Record> records;
    std::vector<Point> dots;
};

class FlatGraph : public testing::TestWithParam<FlatCase> {};

TEST_P(FlatGraph, EverythingOnTheHorizontalAxis) {
    AppState s;
    loadrecords(s, GetParam().records, "flat");
    newclasstable(s, 3);
    s.classhigh[1] = s.minval;
    s.classhigh[2] = s.minval + 100;
    const GraphGeometry g = graphgeometry(s, LINE1, LINE2, true);
    EXPECT_EQ(g.dots, GetParam().dots);
    EXPECT_EQ(g.breaks, (std::vector<Segment>{across(5520), across(5520)}));
}

INSTANTIATE_TEST_SUITE_P(Graph, FlatGraph,
                         testing::Values(FlatCase{"OneObservation", {{"a", 5}}, {{7080, 5520}}},
                                         FlatCase{"AllEqual",
                                                  {{"a", -2}, {"b", -2}, {"c", -2}},
                                                  {{3160, 5520}, {5120, 5520}, {7080, 5520}}}),
                         CaseName{});

TEST(Graph, NoObservationsDrawNothing) {
    AppState s;
    newclasstable(s, 2);
    const GraphGeometry g = graphgeometry(s, LINE1, LINE2, true);
    EXPECT_TRUE(g.dots.empty());
    EXPECT_TRUE(g.breaks.empty());
}

TEST(Graph, AxisLabels) {
    AppState s;
    std::vector<Record> records;
    for (int i = 0; i < 50; ++i)
        records.push_back({"r", i * 0.5 - 3});
    loadrecords(s, records, "Fifty");
    const GraphLabels l = graphlabels(s);
    EXPECT_EQ(l.top, " 21.5");
    EXPECT_EQ(l.bottom, "-3");
    EXPECT_EQ(l.first, "1");
    EXPECT_EQ(l.last, " 50");
    EXPECT_EQ(l.title, "Fifty");
}

} // namespace
} // namespace morvik
