// The Insert/Edit HyperLink dialog and its target pickers: the folder and file list, the
// address box, the bookmark list of the target page and the Preview tab.
#include "dialogs/hyperlink_dialog.h"

#include "app/file_list.h"
#include "dialogs/link_address.h"
#include "document/bookmark_list.h"
#include "document/help_context.h"
#include "document/markup_text.h"
#include "document/page_document.h"
#include "document/path_functions.h"
#include "document/tag_value.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

using namespace linkaddress;

namespace {
const QString kNoText = QStringLiteral("You must select some text to make into a link");
const QString kNoAddress =
    QStringLiteral("Please choose a file from the list or type an address for the link.");
constexpr int kHelpContext = 5008;

bool isNavClass(const QString& cls) {
    return cls == QLatin1String("navwhite") || cls == QLatin1String("navblack");
}
} // namespace

void DropDownCombo::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

std::optional<QStringList> ReadLinkBookmarks(const QString& rowPath, const QString& pagePath, bool saveImmed,
                                             const std::function<std::optional<QString>()>& openPageHtml) {
    if (rowPath.isEmpty() || rowPath == pagePath) {
        const std::optional<QString> html = openPageHtml ? openPageHtml() : std::nullopt;
        if (!html) return std::nullopt;
        return AnchorNames(*html);
    }
    if (!rowPath.toLower().contains(QLatin1String(".htm"))) return std::nullopt;
    QString file = rowPath;
    // Unsaved edits of that page wait in its side copy.
    if (!saveImmed && QFileInfo(rowPath + PageDocument::kSideCopy).isFile())
        file = rowPath + PageDocument::kSideCopy;
    if (!QFileInfo(file).isFile()) return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        AppPaths::writeErrorLog("formhyperlink", "ComboBookmark_DropDown:", int(f.error()),
                                f.errorString() + " (" + file + ")");
        return QStringList();
    }
    f.close();
    return PageAnchorNames(file, true).value_or(QStringList());
}

FormHyperLink::FormHyperLink(PageDocument& page, HyperLinkContext context, QWidget* parent)
    : QDialog(parent), m_page(page), m_ctx(std::move(context)) {
    setObjectName("FormHyperLink");
    setWindowTitle("Insert/Edit HyperLink");
    setWindowIcon(QIcon());

    TabStrip1 = new QTabWidget(this);
    Picture1 = new QWidget;
    Picture1->setObjectName("Picture1");
    TabStrip1->addTab(Picture1, "Choose Target");
    // The browser is made with the dialog: adding a web view to a window already shown makes
    // the window system create that window anew.
    auto* previewPage = new QWidget;
    WebBrowser1 = new WebBrowser(previewPage);
    WebBrowser1->setObjectName("WebBrowser1");
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(WebBrowser1);
    TabStrip1->addTab(previewPage, "Preview");

    Option1 = new QRadioButton("Local Document:", Picture1);
    Option1->setObjectName("Option1");
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_dirModel->setRootPath("/");
    Dir1 = new QTreeView(Picture1);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->setHeaderHidden(true);
    ListTopics = new QTreeWidget(Picture1);
    ListTopics->setObjectName("ListTopics");
    ListTopics->setColumnCount(2);
    ListTopics->setHeaderHidden(true);
    ListTopics->setRootIsDecorated(false);
    ListTopics->hideColumn(kColFullPath);
    ListTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckShowAllTypes = new QCheckBox("Show All File Types", Picture1);
    CheckShowAllTypes->setObjectName("CheckShowAllTypes");
    Option2 = new QRadioButton("External URL", Picture1);
    Option2->setObjectName("Option2");
    EditExtURL = new QLineEdit("http://", Picture1);
    EditExtURL->setObjectName("EditExtURL");
    // A line box keeps 32,767 characters unless told otherwise: longer addresses must not be cut.
    EditExtURL->setMaxLength(std::numeric_limits<int>::max());
    ComboBookmark = new DropDownCombo(Picture1);
    ComboBookmark->setObjectName("ComboBookmark");
    ComboBookmark->setEditable(true);
    ComboBookmark->setInsertPolicy(QComboBox::NoInsert);
    ComboBookmark->setMinimumWidth(160);
    ComboTarget = new QComboBox(Picture1);
    ComboTarget->setObjectName("ComboTarget");
    ComboTarget->setEditable(true);
    ComboTarget->setInsertPolicy(QComboBox::NoInsert);
    ComboTarget->addItems({"_top", "_blank", "_parent", "_self"});
    ComboTarget->setCurrentIndex(-1);
    ComboTarget->setEditText(QString());

    auto* target = new QVBoxLayout(Picture1);
    target->addWidget(Option1);
    target->addWidget(Dir1, 2);
    target->addWidget(ListTopics, 3);
    target->addWidget(CheckShowAllTypes);
    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(Option2);
    urlRow->addWidget(EditExtURL, 1);
    target->addLayout(urlRow);
    auto* lastRow = new QHBoxLayout;
    auto* bookmarkLabel = new QLabel("Bookmark", Picture1);
    bookmarkLabel->setBuddy(ComboBookmark);
    lastRow->addWidget(bookmarkLabel);
    lastRow->addWidget(ComboBookmark, 1);
    auto* targetLabel = new QLabel("Frame Target", Picture1);
    targetLabel->setBuddy(ComboTarget);
    lastRow->addWidget(targetLabel);
    lastRow->addWidget(ComboTarget, 1);
    target->addLayout(lastRow);

    OkCmd = new QPushButton("OK", this);
    OkCmd->setObjectName("OkCmd");
    OkCmd->setDefault(true);
    CancelCmd = new QPushButton("Cancel", this);
    CancelCmd->setObjectName("CancelCmd");
    CommandRemoveLink = new QPushButton("&Remove Link", this);
    CommandRemoveLink->setObjectName("CommandRemoveLink");
    CommandRemoveLink->setEnabled(false);
    CommandHelp = new QPushButton("Help", this);
    CommandHelp->setObjectName("CommandHelp");
    ChkNavWhite = new QCheckBox("White", this);
    ChkNavWhite->setObjectName("ChkNavWhite");
    ChkNavBlack = new QCheckBox("Black", this);
    ChkNavBlack->setObjectName("ChkNavBlack");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkCmd);
    buttons->addWidget(CancelCmd);
    buttons->addWidget(CommandRemoveLink);
    buttons->addWidget(CommandHelp);
    buttons->addSpacing(16);
    buttons->addWidget(new QLabel("Use Navigation Link Style:", this));
    buttons->addWidget(ChkNavWhite);
    buttons->addWidget(ChkNavBlack);
    buttons->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->addWidget(TabStrip1, 1);
    main->addLayout(buttons);
    resize(620, 560);

    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    connect(CommandRemoveLink, &QPushButton::clicked, this, [this] { CommandRemoveLink_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
    connect(ChkNavWhite, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ChkNavBlack->setChecked(false);
    });
    connect(ChkNavBlack, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ChkNavWhite->setChecked(false);
    });
    connect(CheckShowAllTypes, &QCheckBox::clicked, this, [this] { CheckShowAllTypes_Click(); });
    connect(ListTopics, &QTreeWidget::itemClicked, this, [this] { ListTopics_Click(); });
    connect(ListTopics, &QTreeWidget::itemActivated, this, [this] { OkCmd_Click(); });
    // Typing an address is choosing one.
    connect(EditExtURL, &QLineEdit::textEdited, this, [this] { Option2->setChecked(true); });
    connect(ComboBookmark, &DropDownCombo::dropDown, this, [this] { ComboBookmark_DropDown(); });
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
    // The folders are read in the background: show the current one once its parent is in.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        if (path == m_folder || path == QFileInfo(m_folder).absolutePath())
            Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { File1_PathChange(m_dirModel->filePath(i)); });
}

FormHyperLink::~FormHyperLink() = default;

void FormHyperLink::Show(PageDocument& page, HyperLinkContext context, QWidget* parent) {
    FormHyperLink dialog(page, std::move(context), parent);
    if (!dialog.Form_Load()) return;
    UserPrompts::instance().ExecModal(dialog);
    page.design().SetFocus();
}

// ---- The folder and its files ----

void FormHyperLink::setFolder(const QString& folder) {
    m_folder = folder;
    const QModelIndex idx = folder.isEmpty() ? QModelIndex() : m_dirModel->index(folder);
    if (idx.isValid()) {
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(idx);
        Dir1->scrollTo(idx);
    }
    File1_PathChange(folder);
}

void FormHyperLink::File1_PathChange(const QString& folder) {
    m_folder = folder;
    // The chosen row goes with the list, and with it the bookmarks read for it.
    ListTopics->clear();
    bookmarks_loaded = false;
    const QString pattern = CheckShowAllTypes->isChecked() ? filelist::kAllFiles : kLinkFilePattern;
    for (const QString& name : filelist::listFolder(folder, pattern)) {
        // The preview copy of the open page is the program's, not the user's.
        if (name.contains(filelist::kPreviewCopy)) continue;
        const int picture = filelist::pictureFor(name, true, m_ctx.asciiList);
        auto* row = new QTreeWidgetItem(ListTopics);
        row->setText(0, name);
        row->setData(0, kPictureRole, picture);
        if (m_ctx.fileIcon) row->setIcon(0, m_ctx.fileIcon(picture));
        row->setText(kColFullPath, JoinPath(folder, name));
    }
}

void FormHyperLink::CheckShowAllTypes_Click() {
    const QString keep = selectedRowPath();
    File1_PathChange(m_folder);
    if (!keep.isEmpty()) selectRow(keep);
}

QString SelectedRowText(const QTreeWidget& list, int column) {
    const QList<QTreeWidgetItem*> rows = list.selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text(column);
}

bool SelectRowByText(QTreeWidget& list, int column, const QString& text) {
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list.topLevelItem(i);
        if (row->text(column) != text) continue;
        list.setCurrentItem(row);
        row->setSelected(true);
        list.scrollToItem(row);
        return true;
    }
    return false;
}

QString FormHyperLink::selectedRowPath() const {
    return SelectedRowText(*ListTopics, kColFullPath);
}

bool FormHyperLink::selectRow(const QString& fullPath) {
    return SelectRowByText(*ListTopics, kColFullPath, fullPath);
}

void FormHyperLink::ListTopics_Click() {
    EditExtURL->clear();
    ComboBookmark->setEditText(QString());
    Option1->setChecked(true);
    bookmarks_loaded = false;
}

// ---- Loading ----

DomElement FormHyperLink::FindSelectedLink() {
    const DomSelection sel = m_page.design().DOM().selection();
    const QString type = sel.type();
    DomElement el;
    if (type == QLatin1String("None") || type == QLatin1String("Text")) {
        TextRange r = sel.createRange();
        // A move by nothing puts the range just before the next character, inside the
        // element that holds it: a link is recognised from the character after the caret.
        r.move("character", 0);
        el = r.parentElement();
    } else if (type == QLatin1String("Control")) {
        el = sel.createControlRange().commonParentElement();
    }
    for (; !el.isNull(); el = el.parentElement())
        if (el.tagName() == QLatin1String("A") && !el.getAttribute("href").isNull()) return el;
    return {};
}

bool FormHyperLink::Form_Load() {
    bookmarks_loaded = false;
    setFolder(m_ctx.folder);
    editing_link = false;
    Option1->setChecked(true);
    m_page.waitWhileBusy();

    m_link = FindSelectedLink();
    if (!m_link.isNull()) editing_link = true;
    m_href = m_link.isNull() ? QString() : m_link.getAttribute("href");
    CommandRemoveLink->setEnabled(!m_href.isEmpty());
    const DomSelection sel = m_page.design().DOM().selection();
    if (sel.type() == QLatin1String("Control")) editing_link = true;
    if (!editing_link) {
        TextRange r = sel.createRange();
        const QString text = r.text();
        // A word picked with the blank after it: the link stops at the word.
        if (text.endsWith(u' ') || text.endsWith(QChar(0xa0))) {
            r.moveEnd("character", -1);
            r.select();
        }
        if (text.isEmpty()) {
            MsgBox(kNoText, Msg::OKOnly, UserPrompts::defaultTitle());
            return false;
        }
    }

    QStringList rows;
    for (int i = 0; i < ListTopics->topLevelItemCount(); ++i)
        rows << ListTopics->topLevelItem(i)->text(kColFullPath);
    const LinkFields f = FieldsForHref(m_href, rows, m_page.pagePath());
    EditExtURL->setText(f.address);
    ListTopics->clearSelection();
    m_originRow.clear();
    if (f.row >= 0) {
        m_originRow = rows[f.row];
        selectRow(m_originRow);
    }
    (f.local ? Option1 : Option2)->setChecked(true);

    old_target = m_link.isNull() ? QString() : m_link.getAttribute("target");
    old_class = m_link.isNull() ? QString() : m_link.getAttribute("class");
    ComboTarget->setEditText(old_target);
    const QString lower = old_class.toLower();
    if (lower == QLatin1String("navwhite")) {
        ChkNavWhite->setChecked(true);
        ChkNavBlack->setChecked(false);
    } else if (lower == QLatin1String("navblack")) {
        ChkNavWhite->setChecked(false);
        ChkNavBlack->setChecked(true);
    }
    ComboBookmark->setEditText(f.bookmark);
    return true;
}

// ---- OK, Remove Link, Cancel, Help ----

void FormHyperLink::OkCmd_Click() {
    LinkChoice choice;
    choice.local = Option1->isChecked();
    choice.rowPath = selectedRowPath();
    choice.address = EditExtURL->text();
    choice.bookmark = ComboBookmark->currentText();
    const QString address = BuildHref(choice, m_page.pagePath(), {m_href, m_originRow});
    if (address.isEmpty()) {
        MsgBox(kNoAddress, Msg::OKOnly | Msg::Exclamation, UserPrompts::defaultTitle());
        if (Option2->isChecked()) {
            EditExtURL->setFocus();
            EditExtURL->end(false);
        }
        return;
    }

    DHTMLEdit& design = m_page.design();
    // The command works on the selection: let it cover the link being edited.
    if (!m_link.isNull() && m_link.isConnected() &&
        design.DOM().selection().type() != QLatin1String("Control"))
        m_link.createTextRange().select();
    design.ExecCommand(DECMD_HYPERLINK, OLECMDEXECOPT_DONTPROMPTUSER, address);

    const QString cls = NavClassFor(ChkNavWhite->isChecked(), ChkNavBlack->isChecked(), old_class);
    const QString target = ComboTarget->currentText().trimmed();
    if (target != old_target || cls != old_class) {
        DomElement link = FindSelectedLink();
        if (!link.isNull()) {
            QString tag = link.outerHTML();
            tag = TagValue(tag, 1, "TARGET", markup::EscapeText(target), 1);
            tag = TagValue(tag, 1, "CLASS", markup::EscapeText(cls), 1);
            link.setOuterHTML(tag);
            // The new element stands where the old one was: select it again for the command.
            DomElement again = FindSelectedLink();
            if (!again.isNull()) {
                again.createTextRange().select();
                design.ExecCommand(DECMD_HYPERLINK, OLECMDEXECOPT_DONTPROMPTUSER, address);
            }
            m_page.setModified();
            if (isNavClass(cls) && m_ctx.addNavLinkStyles) m_ctx.addNavLinkStyles();
        }
    }
    m_page.setModified();
    finish(QDialog::Accepted);
}

void FormHyperLink::CommandRemoveLink_Click() {
    DHTMLEdit& design = m_page.design();
    if (!m_link.isNull() && m_link.isConnected() &&
        design.DOM().selection().type() != QLatin1String("Control"))
        m_link.createTextRange().select();
    if (design.ExecCommand(DECMD_UNLINK, OLECMDEXECOPT_DONTPROMPTUSER).isValid()) m_page.setModified();
    finish(QDialog::Accepted);
}

void FormHyperLink::CancelCmd_Click() {
    finish(QDialog::Rejected);
}

void FormHyperLink::CommandHelp_Click() {
    HTMLHelpContext(kHelpContext);
}

void FormHyperLink::finish(int result) {
    done(result);
}

// ---- The bookmark list and the preview ----

void FormHyperLink::ComboBookmark_DropDown() {
    if (bookmarks_loaded) return;
    const QString kept = ComboBookmark->currentText();
    ComboBookmark->clear();
    const auto openPageHtml = [this]() -> std::optional<QString> {
        m_page.waitWhileBusy();
        if (m_page.design().Busy()) return std::nullopt;
        return m_page.design().DocumentHTML();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QStringList> names =
        ReadLinkBookmarks(selectedRowPath(), m_page.pagePath(), m_ctx.saveImmed, openPageHtml);
    QApplication::restoreOverrideCursor();
    if (names) {
        ComboBookmark->addItems(*names);
        bookmarks_loaded = true;
    }
    ComboBookmark->setCurrentIndex(-1);
    ComboBookmark->setEditText(kept);
}

void FormHyperLink::TabStrip1_Click(int index) {
    if (index != 1) return;
    QString address;
    if (Option1->isChecked()) {
        address = selectedRowPath();
    } else {
        address = EditExtURL->text().trimmed();
        // A path typed relative to the page opens that file.
        if (!address.isEmpty() && !IsTypedAddress(address) && !m_page.pagePath().isEmpty())
            address = MakeFullPathRel(address, m_page.pagePath());
    }
    // Nothing to show: the browser keeps what it showed.
    if (!address.isEmpty()) WebBrowser1->Navigate(address);
}
