/*
 * Connects one callback to five change signals of a model; the model is also the context object,
 * so the connections end with it.
 */
#include "help/model/model_changes.h"

#include <QAbstractItemModel>

void WatchModelChanges(QAbstractItemModel& model, std::function<void()> changed) {
    using M = QAbstractItemModel;
    QObject::connect(&model, &M::dataChanged, &model, changed);
    QObject::connect(&model, &M::rowsInserted, &model, changed);
    QObject::connect(&model, &M::rowsRemoved, &model, changed);
    QObject::connect(&model, &M::rowsMoved, &model, changed);
    QObject::connect(&model, &M::modelReset, &model, changed);
}
