#pragma once
// The changed state of the help project's models. A model counts as changed by every change it
// reports to its views (data, rows inserted, removed or moved, a reset), so an edit cannot
// forget to mark it; a new sort order or another selected row is no change. The readers and
// writers of the project's files clear the state.
#include <functional>

class QAbstractItemModel;

// Runs `changed` after each change `model` reports to its views.
void WatchModelChanges(QAbstractItemModel& model, std::function<void()> changed);
