#include "dialogs/link_target_picker.h"

#include "document/page_document.h"
#include "document/page_view.h"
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
    TabStrip1 = new QTabWidget(dialog);
    TabStrip1->setObjectName("TabStrip1");
    Picture1 = new QWidget;
    Picture1->setObjectName("Picture1");
    TabStrip1->addTab(Picture1, "Choose Target");
    // The browser is made with the dialog: a web view added to a window already shown makes the
    // window system create that window anew.
    auto* previewPage = new QWidget;
    WebBrowser1 = new WebBrowser(previewPage);
    WebBrowser1->setObjectName("WebBrowser1");
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(WebBrowser1);
    TabStrip1->addTab(previewPage, "Preview");

    Option1 = new QRadioButton(listCaption, Picture1);
    Option1->setObjectName("Option1");
    ListTopics = new QTreeWidget(Picture1);
    ListTopics->setObjectName("ListTopics");
    ListTopics->setAccessibleName(QString(listCaption).remove(u'&'));
    ListTopics->setColumnCount(2);
    ListTopics->setHeaderHidden(true);
    ListTopics->setRootIsDecorated(false);
    ListTopics->setUniformRowHeights(true);
    ListTopics->hideColumn(kColFullPath);
    ListTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    Option2 = new QRadioButton("External URL", Picture1);
    Option2->setObjectName("Option2");
    EditExtURL = new QLineEdit(Picture1);
    EditExtURL->setObjectName("EditExtURL");
    // A line box keeps 32,767 characters unless told otherwise: longer addresses must not be cut.
    EditExtURL->setMaxLength(std::numeric_limits<int>::max());
    ComboBookmark = new DropDownCombo(Picture1);
    ComboBookmark->setObjectName("ComboBookmark");
    ComboBookmark->setEditable(true);
    ComboBookmark->setInsertPolicy(QComboBox::NoInsert);
    ComboBookmark->setMinimumWidth(160);

    panelLayout = new QVBoxLayout(Picture1);
    panelLayout->addWidget(Option1);
    panelLayout->addWidget(ListTopics, 3);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(Option2);
    addressRow->addWidget(EditExtURL, 1);
    panelLayout->addLayout(addressRow);
    bookmarkRow = new QHBoxLayout;
    auto* bookmarkLabel = new QLabel("Bookmark", Picture1);
    bookmarkLabel->setBuddy(ComboBookmark);
    bookmarkRow->addWidget(bookmarkLabel);
    bookmarkRow->addWidget(ComboBookmark, 1);
    panelLayout->addLayout(bookmarkRow);

    // Typing an address is choosing one.
    QObject::connect(EditExtURL, &QLineEdit::textEdited, Option2, [this] { Option2->setChecked(true); });
}

QString LinkTargetPicker::selectedRowPath() const {
    const QList<QTreeWidgetItem*> rows = ListTopics->selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text(kColFullPath);
}

bool LinkTargetPicker::selectRow(const QString& fullPath) {
    for (int i = 0; i < ListTopics->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListTopics->topLevelItem(i);
        if (row->text(kColFullPath) != fullPath) continue;
        ListTopics->setCurrentItem(row);
        row->setSelected(true);
        ListTopics->scrollToItem(row);
        return true;
    }
    return false;
}

void LinkTargetPicker::rowClicked() {
    EditExtURL->clear();
    ComboBookmark->setEditText(QString());
    Option1->setChecked(true);
    m_bookmarksLoaded = false;
}

void LinkTargetPicker::fillBookmarks(PageDocument& page, BookmarkSource source, bool keepTextUnread) {
    source.page = selectedRowPath();
    source.openPage = page.pagePath();
    source.openPageHtml = [&page]() -> std::optional<QString> {
        page.waitWhileBusy();
        if (page.pageView().busy()) return std::nullopt;
        bool read = false;
        QString html = page.pageView().text(&read);
        if (!read) return std::nullopt; // not an empty page: asked again next time
        return html;
    };
    FillBookmarkBox(*ComboBookmark, m_bookmarksLoaded, source, keepTextUnread);
}

void LinkTargetPicker::preview(const QString& target) {
    if (!target.isEmpty()) WebBrowser1->Navigate(target);
}
