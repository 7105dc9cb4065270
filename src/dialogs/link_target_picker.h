#pragma once
// The target side the two link dialogs share: a "Choose Target" tab with a list of pages (each
// row's full path in a hidden column), an address box and the bookmark box of the chosen page,
// and a "Preview" tab that shows the target in the dialog's own browser.
#include "document/bookmark_list.h"

#include <QComboBox>
#include <QString>

class PageDocument;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
class WebBrowser;

// A combo box that tells before its list drops down, so the list can be filled then.
class DropDownCombo : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    void showPopup() override;
  signals:
    void dropDown();
};

// A link dialog derives from it, so the controls are the dialog's own members by these names.
class LinkTargetPicker {
  public:
    QTabWidget* TabStrip1 = nullptr;
    QWidget* Picture1 = nullptr;     // the "Choose Target" tab
    QRadioButton* Option1 = nullptr; // the target is the list's selected row
    QTreeWidget* ListTopics = nullptr;
    QRadioButton* Option2 = nullptr; // the target is the typed address
    QLineEdit* EditExtURL = nullptr;
    DropDownCombo* ComboBookmark = nullptr;

    // The column of a row that holds its full path.
    static constexpr int kColFullPath = 1;

    // The full path of the selected row; empty when none.
    QString selectedRowPath() const;
    // Selects and shows the row of that full path; false when it is not listed.
    bool selectRow(const QString& fullPath);
    bool bookmarksLoaded() const { return m_bookmarksLoaded; }
    WebBrowser* previewBrowser() const { return WebBrowser1; }

  protected:
    // Makes the tabs inside `dialog`, after the controls made before them in the focus order;
    // `listCaption` is the caption of the list's option.
    void build(QWidget* dialog, const QString& listCaption);

    // A row was clicked: the address and bookmark are emptied, the list's option chosen, and the
    // bookmarks are read anew at the next drop-down.
    void rowClicked();
    void forgetBookmarks() { m_bookmarksLoaded = false; }
    // Fills the bookmark box from the selected row's page, or from the open page (unsaved edits
    // included) when no row is selected or the row is that page; `source` says how to read.
    void fillBookmarks(PageDocument& page, BookmarkSource source, bool keepTextUnread = true);
    // Shows the address in the browser; with none the browser keeps what it shows.
    void preview(const QString& target);

    QVBoxLayout* panelLayout = nullptr; // option, list, address row, bookmark row
    QHBoxLayout* bookmarkRow = nullptr;
    WebBrowser* WebBrowser1 = nullptr;

  private:
    bool m_bookmarksLoaded = false;
};
