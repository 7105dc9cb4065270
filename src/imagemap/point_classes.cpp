// Vertex collections of polygon hotspots.
#include "imagemap/point_classes.h"

namespace imagemap {

// Creates vertices and vertex sets, each given its key before it joins its collection; that first
// key stays for good.
void QPoint::setKeyID(const QString& strNewKey) {
    if (m_keyAssigned) return;
    m_keyAssigned = true;
    m_key = strNewKey;
}

void QPointsSet::setKeyID(const QString& strNewKey) {
    if (m_keyAssigned) return;
    m_keyAssigned = true;
    m_key = strNewKey;
}

std::shared_ptr<QPoint> QPoints::Add(double AddX, double AddY) {
    auto point = std::make_shared<QPoint>();
    // When the counter is at its limit this throws before append, so the collection stays as it
    // was.
    point->setKeyID(nextKey());
    point->setX(AddX);
    point->setY(AddY);
    append(point);
    return point;
}

std::shared_ptr<QPointsSet> QPointsSets::Add(std::shared_ptr<QPoints> AddQPtsSet) {
    auto set = std::make_shared<QPointsSet>();
    set->setKeyID(nextKey());
    set->setPointsSet(std::move(AddQPtsSet));
    append(set);
    return set;
}

} // namespace imagemap
