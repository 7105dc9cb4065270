// Vertex collections of polygon hotspots.
#include "imagemap/point_classes.h"

#include "support/test_util.h"

using imagemap::QPoints;
using imagemap::QPointsSet;
using imagemap::QPointsSets;

// Guards: a key issued twice after a removal, and positions not moving up.
TEST(PointClasses, KeysAreNeverReusedAndPositionsMoveUp) {
    QPoints pts;
    EXPECT_EQ(pts.Count(), 0);
    EXPECT_EQ(pts.Add(1, 1)->KeyID(), "Q1");
    EXPECT_EQ(pts.Add(2, 2)->KeyID(), "Q2");
    pts.Remove(1);
    EXPECT_EQ(pts.Add(3, 3)->KeyID(), "Q3");
    EXPECT_EQ(pts.Count(), 2);
    EXPECT_EQ(pts.Item(1)->KeyID(), "Q2");
    EXPECT_EQ(pts.Item(2)->KeyID(), "Q3");
    EXPECT_EQ(pts.Item(QString("Q3"))->X(), 3);
    EXPECT_THROW(pts.Item(QString("Q1")), std::out_of_range);
    EXPECT_THROW(pts.Item(3), std::out_of_range);
    EXPECT_THROW(pts.Remove(0), std::out_of_range);
    EXPECT_EQ(pts.Count(), 2);

    // Each collection counts on its own.
    QPoints other;
    EXPECT_EQ(other.Add(0, 0)->KeyID(), "Q1");
}

// Guards: a key that can be changed after it was set, also when it was first set empty.
TEST(PointClasses, FirstKeyAssignmentSticks) {
    imagemap::QPoint p;
    p.setKeyID("A");
    p.setKeyID("B");
    EXPECT_EQ(p.KeyID(), "A");
    imagemap::QPoint empty;
    empty.setKeyID("");
    empty.setKeyID("C");
    EXPECT_EQ(empty.KeyID(), "");
    QPointsSet set;
    set.setKeyID("");
    set.setKeyID("D");
    EXPECT_EQ(set.KeyID(), "");
    EXPECT_EQ(set.PointsSet(), nullptr);
}

// Guards: Add handing back a copy, so later edits of a vertex are lost.
TEST(PointClasses, AddReturnsTheStoredObject) {
    QPoints pts;
    auto p = pts.Add(10, 20);
    p->setX(42);
    EXPECT_EQ(pts.Item(1)->X(), 42);
    EXPECT_EQ(pts.Item(1)->Y(), 20);

    auto shared = std::make_shared<QPoints>();
    QPointsSets sets;
    auto s = sets.Add(shared);
    EXPECT_EQ(s->KeyID(), "Q1");
    shared->Add(1, 2);
    EXPECT_EQ(sets.Item(1)->PointsSet()->Count(), 1);
    int n = 0;
    for (const auto& item : sets)
        n += item->PointsSet() == shared;
    EXPECT_EQ(n, 1);
}

// Guards: the key counter wrapping around to negative or repeated keys.
TEST(PointClasses, CounterLimitThrowsBeforeAnythingChanges) {
    QPoints pts;
    pts.setKeyCounterForTest(INT32_MAX - 1);
    EXPECT_EQ(pts.Add(0, 0)->KeyID(), "Q2147483647");
    EXPECT_THROW(pts.Add(0, 0), std::overflow_error);
    EXPECT_EQ(pts.Count(), 1);
}
