#pragma once
// A table model of plain rows with one selected row, which follows its row as rows come and go,
// and a changed state (see model_changes.h). The topic table, the alias list and the index and
// glossary lists are such models.
#include <QAbstractTableModel>

class SelectableRows : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit SelectableRows(QObject* parent = nullptr);

    // The selected row (0-based, -1 for none).
    int selected() const { return m_selected; }
    // Selects row i; anything outside the rows selects none.
    void setSelected(int i);

    // Changed since the rows were last read or written.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // The state itself, which the project also names after the file it is written to.
    bool& modifiedFlag() { return m_modified; }

  signals:
    void selectedChanged(int row);
    // Emitted after each change of the rows (never for a new order or selection).
    void changed();

  protected:
    // Removes row i, where erase() takes it out of the rows; the selection stays on its row
    // (none when that row goes).
    template <class Erase> void removeRowAt(int i, Erase erase) {
        if (i < 0 || i >= rowCount()) return;
        beginRemoveRows({}, i, i);
        erase();
        const int was = m_selected;
        if (m_selected == i)
            m_selected = -1;
        else if (m_selected > i)
            --m_selected;
        endRemoveRows();
        if (m_selected != was) emit selectedChanged(m_selected);
    }
    // Empties the rows through clearRows(), selecting none.
    template <class Clear> void clearRows(bool empty, Clear clearRowsNow) {
        if (empty && m_selected < 0) return;
        beginResetModel();
        clearRowsNow();
        m_selected = -1;
        endResetModel();
        emit selectedChanged(-1);
    }

    int m_selected = -1;

  private:
    bool m_modified = false;
};
