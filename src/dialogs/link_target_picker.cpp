#include "dialogs/link_target_picker.h"

#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/web_browser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

void DropDownCombo::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

void LinkTargetPicker::build(QWidget* dialog, const QString& listCaption) {
    tabs = new QTabWidget(dialog);
    tabs->setObjectName("TabStrip1");
    panel = new QWidget;
    panel->setObjectName("Picture1");
    tabs->addTab(panel, "Choose Target");
    // The browser is made with the dialog: a web view added to a window already shown makes the
    // window system create that window anew.
    auto* previewPage = new QWidget;
    browser = new WebBrowser(previewPage);
    browser->setObjectName("WebBrowser1");
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(browser);
    tabs->addTab(previewPage, "Preview");

    listOption = new QRadioButton(listCaption, panel);
    listOption->setObjectName("Option1");
    list = new QTreeWidget(panel);
    list->setObjectName("ListTopics");
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->hideColumn(kColFullPath);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    addressOption = new QRadioButton("External URL", panel);
    addressOption->setObjectName("Option2");
    address = new QLineEdit(panel);
    address->setObjectName("EditExtURL");
    // A line box keeps 32,767 characters unless told otherwise: longer addresses must not be cut.
    address->setMaxLength(std::numeric_limits<int>::max());
    bookmark = new DropDownCombo(panel);
    bookmark->setObjectName("ComboBookmark");
    bookmark->setEditable(true);
    bookmark->setInsertPolicy(QComboBox::NoInsert);
    bookmark->setMinimumWidth(160);

    panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(listOption);
    panelLayout->addWidget(list, 3);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(addressOption);
    addressRow->addWidget(address, 1);
    panelLayout->addLayout(addressRow);
    bookmarkRow = new QHBoxLayout;
    auto* bookmarkLabel = new QLabel("Bookmark", panel);
    bookmarkLabel->setBuddy(bookmark);
    bookmarkRow->addWidget(bookmarkLabel);
    bookmarkRow->addWidget(bookmark, 1);
    panelLayout->addLayout(bookmarkRow);

    // Typing an address is choosing one.
    QObject::connect(address, &QLineEdit::textEdited, addressOption,
                     [this] { addressOption->setChecked(true); });
}

QString LinkTargetPicker::selectedRowPath() const {
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text(kColFullPath);
}

bool LinkTargetPicker::selectRow(const QString& fullPath) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->text(kColFullPath) != fullPath) continue;
        list->setCurrentItem(row);
        row->setSelected(true);
        list->scrollToItem(row);
        return true;
    }
    return false;
}

void LinkTargetPicker::rowClicked() {
    address->clear();
    bookmark->setEditText(QString());
    listOption->setChecked(true);
    m_bookmarksLoaded = false;
}

void LinkTargetPicker::fillBookmarks(PageDocument& page, BookmarkSource source, bool keepTextUnread) {
    source.page = selectedRowPath();
    source.openPage = page.pagePath();
    source.openPageHtml = [&page]() -> std::optional<QString> {
        page.waitWhileBusy();
        if (page.design().Busy()) return std::nullopt;
        return page.design().DocumentHTML();
    };
    FillBookmarkBox(*bookmark, m_bookmarksLoaded, source, keepTextUnread);
}

void LinkTargetPicker::preview(const QString& target) {
    if (!target.isEmpty()) browser->Navigate(target);
}
