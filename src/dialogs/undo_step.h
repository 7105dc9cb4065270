#pragma once
// The changes a dialog makes to the page one after another by its design commands, taken back
// by one Undo: each change that changed the page joins the undo step of the ones before it.
#include <QtGlobal>

#include <utility>

class PageDocument;

class DialogUndoStep {
  public:
    explicit DialogUndoStep(PageDocument& page) : m_page(page) {}

    template <class Change> void make(Change&& change) {
        const qint64 before = changeCount();
        std::forward<Change>(change)();
        joinIfChanged(before);
    }

  private:
    qint64 changeCount();
    void joinIfChanged(qint64 before);

    PageDocument& m_page;
    bool m_made = false; // a change of this dialog is on the undo history
};
