#pragma once
// Vertices of a polygon hotspot while it is drawn: one vertex (QPoint), an ordered keyed collection
// of vertices (QPoints), a named reference to one collection (QPointsSet) and an ordered keyed
// collection of those (QPointsSets). Keys are "Q1", "Q2", ... and are never issued twice by one
// collection. A missing item throws std::out_of_range; a key counter at its limit throws
// std::overflow_error.
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace imagemap {

class QPoint {
  public:
    QString KeyID() const { return m_key; }
    // The first assignment sticks, even an empty one; later ones are ignored.
    void setKeyID(const QString& strNewKey);
    double X() const { return m_x; }
    void setX(double dblNewX) { m_x = dblNewX; }
    double Y() const { return m_y; }
    void setY(double dblNewY) { m_y = dblNewY; }

  private:
    QString m_key;
    bool m_keyAssigned = false;
    double m_x = 0;
    double m_y = 0;
};

// A 1-based position or a key.
using ItemRef = std::variant<int32_t, QString>;

// An ordered collection of shared items, each under a unique key.
template <class T> class KeyedCollection {
  public:
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    std::shared_ptr<T> Item(const ItemRef& ref) const { return m_items.at(indexOf(ref)); }
    void Remove(const ItemRef& ref) { m_items.erase(m_items.begin() + indexOf(ref)); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

  protected:
    // Issues the next key; throws before anything changes when the counter is at its limit.
    QString nextKey() {
        if (m_counter == INT32_MAX) throw std::overflow_error("key counter overflow");
        ++m_counter;
        return QStringLiteral("Q") + QString::number(m_counter);
    }
    void append(std::shared_ptr<T> item) { m_items.push_back(std::move(item)); }

    int32_t m_counter = 0;

  private:
    size_t indexOf(const ItemRef& ref) const;
    std::vector<std::shared_ptr<T>> m_items;
};

class QPoints : public KeyedCollection<QPoint> {
  public:
    // The new vertex; the stored one is the same object.
    std::shared_ptr<QPoint> Add(double AddX, double AddY);
    // Lets tests reach the counter's limit without two billion calls.
    void setKeyCounterForTest(int32_t value) { m_counter = value; }
};

class QPointsSet {
  public:
    QString KeyID() const { return m_key; }
    void setKeyID(const QString& strNewKey);
    std::shared_ptr<QPoints> PointsSet() const { return m_points; }
    void setPointsSet(std::shared_ptr<QPoints> colNew) { m_points = std::move(colNew); }

  private:
    QString m_key;
    bool m_keyAssigned = false;
    std::shared_ptr<QPoints> m_points;
};

class QPointsSets : public KeyedCollection<QPointsSet> {
  public:
    // The set refers to `AddQPtsSet` itself, not to a copy.
    std::shared_ptr<QPointsSet> Add(std::shared_ptr<QPoints> AddQPtsSet);
};

template <class T> size_t KeyedCollection<T>::indexOf(const ItemRef& ref) const {
    if (const auto* pos = std::get_if<int32_t>(&ref)) {
        if (*pos < 1 || *pos > Count()) throw std::out_of_range("no item at this position");
        return static_cast<size_t>(*pos - 1);
    }
    const QString& key = std::get<QString>(ref);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->KeyID() == key) return i;
    throw std::out_of_range("no item under this key");
}

} // namespace imagemap
