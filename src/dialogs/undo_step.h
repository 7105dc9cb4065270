#pragma once
// The changes a dialog makes to the page one after another through the design view, taken back
// by one Undo: each change that changed the page joins the undo step of the ones before it.
#include <QtGlobal>

#include <utility>

class DHTMLEdit;

class DialogUndoStep {
  public:
    explicit DialogUndoStep(DHTMLEdit& design) : m_design(design) {}

    template <class Change> void make(Change&& change) {
        const qint64 before = changeCount();
        std::forward<Change>(change)();
        joinIfChanged(before);
    }

  private:
    qint64 changeCount();
    void joinIfChanged(qint64 before);

    DHTMLEdit& m_design;
    bool m_made = false; // a change of this dialog is on the undo history
};
