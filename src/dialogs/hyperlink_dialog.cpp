// The Insert/Edit HyperLink dialog and its target pickers: the folder and file list, the
// address box, the bookmark list of the target page and the Preview tab.
#include "dialogs/hyperlink_dialog.h"

#include "dialogs/link_address.h"
#include "dialogs/undo_step.h"
#include "document/bookmark_list.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/folder_tree_model.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"
#include "text/link_values.h"
#include "text/markup_text.h"
#include "text/path_functions.h"
#include "text/tag_value.h"

#include <QCheckBox>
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
#include <functional>

using namespace linkaddress;

namespace {
const QString kNoText = QStringLiteral("You must select some text to make into a link");
const QString kNoAddress =
    QStringLiteral("Please choose a file from the list or type an address for the link.");
constexpr int kHelpContext = 5008;

// Runs then once the widget's own handling of its first focus is done.
void AfterFirstFocus(QWidget* w, std::function<void()> then) {
    class Once : public QObject {
      public:
        Once(QWidget* w, std::function<void()> then) : QObject(w), m_then(std::move(then)) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::FocusIn) return false;
            static_cast<QObject*>(watched)->event(event);
            m_then();
            deleteLater();
            watched->removeEventFilter(this);
            return true;
        }

      private:
        std::function<void()> m_then;
    };
    w->installEventFilter(new Once(w, std::move(then)));
}

bool isNavClass(const QString& cls) {
    return cls == QLatin1String("navwhite") || cls == QLatin1String("navblack");
}
} // namespace

FormHyperLink::FormHyperLink(PageDocument& page, HyperLinkContext context, QWidget* parent)
    : QDialog(parent), m_page(page), m_ctx(std::move(context)) {
    setObjectName("FormHyperLink");
    setWindowTitle("Insert/Edit HyperLink");
    setWindowIcon(QIcon());

    build(this, "Local Document:");
    EditExtURL->setText("http://");
    // Read by the names' bytes: QFileSystemModel leaves out folders whose names are not UTF-8.
    m_dirModel = new FolderTreeModel(this);
    m_dirModel->showHidden(true);
    Dir1 = MakeFolderTreeView(m_dirModel, Picture1);
    CheckShowAllTypes = new QCheckBox("Show All File Types", Picture1);
    CheckShowAllTypes->setObjectName("CheckShowAllTypes");
    ComboTarget = new QComboBox(Picture1);
    ComboTarget->setObjectName("ComboTarget");
    ComboTarget->setEditable(true);
    ComboTarget->setInsertPolicy(QComboBox::NoInsert);
    ComboTarget->addItems({"_top", "_blank", "_parent", "_self"});
    ComboTarget->setCurrentIndex(-1);
    ComboTarget->setEditText(QString());

    // The folder tree goes above the file list, the show-all box below it, the frame target
    // beside the bookmark.
    panelLayout->insertWidget(1, Dir1, 2);
    panelLayout->insertWidget(3, CheckShowAllTypes);
    auto* targetLabel = new QLabel("Frame Target", Picture1);
    targetLabel->setBuddy(ComboTarget);
    bookmarkRow->addWidget(targetLabel);
    bookmarkRow->addWidget(ComboTarget, 1);
    QWidget* order[] = {Option1, Dir1,       ListTopics,    CheckShowAllTypes,
                        Option2, EditExtURL, ComboBookmark, ComboTarget};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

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
    connect(ComboBookmark, &DropDownCombo::dropDown, this, [this] { ComboBookmark_DropDown(); });
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { File1_PathChange(m_dirModel->filePath(i)); });
}

FormHyperLink::~FormHyperLink() = default;

void FormHyperLink::Show(PageDocument& page, HyperLinkContext context, QWidget* parent) {
    FormHyperLink dialog(page, std::move(context), parent);
    if (!dialog.Form_Load()) return;
    UserPrompts::instance().ExecModal(dialog);
    page.focusView();
}

// ---- The folder and its files ----

void FormHyperLink::setFolder(const QString& folder) {
    m_folder = folder;
    const QModelIndex idx = folder.isEmpty() ? QModelIndex() : m_dirModel->index(folder);
    if (idx.isValid()) {
        const QSignalBlocker block(Dir1->selectionModel());
        Dir1->setCurrentIndex(idx);
        Dir1->scrollTo(idx, QAbstractItemView::PositionAtCenter);
    }
    File1_PathChange(folder);
}

void FormHyperLink::File1_PathChange(const QString& folder) {
    m_folder = folder;
    // The chosen row goes with the list, and with it the bookmarks read for it.
    ListTopics->clear();
    forgetBookmarks();
    const QString pattern = CheckShowAllTypes->isChecked() ? filelist::kAllFiles : kLinkFilePattern;
    for (const QString& name : filelist::listFolder(folder, pattern)) {
        // The preview copy of the open page is the program's, not the user's.
        if (name.contains(filelist::kPreviewCopy)) continue;
        const int picture = filelist::pictureFor(name, true, m_ctx.asciiList);
        auto* row = new QTreeWidgetItem(ListTopics);
        row->setText(0, filename::Shown(name));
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

void FormHyperLink::ListTopics_Click() {
    rowClicked();
}

// ---- Loading ----

DomElement FormHyperLink::FindSelectedLink() {
    const DomSelection sel = m_page.dom().selection();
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
    forgetBookmarks();
    setFolder(m_ctx.folder);
    editing_link = false;
    Option1->setChecked(true);
    m_page.waitWhileBusy();

    m_link = FindSelectedLink();
    if (!m_link.isNull()) editing_link = true;
    m_href = m_link.isNull() ? QString() : m_link.getAttribute("href");
    CommandRemoveLink->setEnabled(!m_href.isEmpty());
    const DomSelection sel = m_page.dom().selection();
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
    // A page with a <base> resolves its links against it, and a new link is written to do so.
    m_base = m_page.isUnnamed() ? QString() : LinkBaseDocument(m_page.currentText(), m_page.pagePath());
    const LinkFields f = FieldsForHref(m_href, rows, m_base.isEmpty() ? m_page.pagePath() : m_base);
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
    // The dialog opens in the address of the kind chosen: the page's row in the file list, or the
    // typed address. A link's address is selected whole, so that one typed or pasted takes its
    // place; a new link's "http://" stays, the caret after it, so that a host typed there gets it
    // (an address with a scheme of its own typed or pasted there is mended on OK).
    if (Option1->isChecked()) {
        ListTopics->setFocus();
    } else {
        EditExtURL->setFocus();
        const bool fresh = EditExtURL->text() == QLatin1String("http://");
        AfterFirstFocus(EditExtURL, [box = EditExtURL, fresh] {
            if (fresh)
                box->end(false);
            else
                box->selectAll();
        });
    }
    return true;
}

// ---- OK, Remove Link, Cancel, Help ----

void FormHyperLink::OkCmd_Click() {
    LinkChoice choice;
    choice.local = Option1->isChecked();
    choice.rowPath = selectedRowPath();
    choice.address = EditExtURL->text();
    choice.bookmark = ComboBookmark->currentText();
    const QString address = BuildHref(choice, m_page.pagePath(), {m_href, m_originRow}, m_base);
    if (address.isEmpty()) {
        MsgBox(kNoAddress, Msg::OKOnly | Msg::Exclamation, UserPrompts::defaultTitle());
        if (Option2->isChecked()) {
            EditExtURL->setFocus();
            EditExtURL->end(false);
        }
        return;
    }

    // The command works on the selection: let it cover the link being edited.
    if (!m_link.isNull() && m_link.isConnected() &&
        m_page.dom().selection().type() != QLatin1String("Control"))
        m_link.createTextRange().select();
    DialogUndoStep step(m_page);
    step.make([&] { m_page.execCommand(DECMD_HYPERLINK, OLECMDEXECOPT_DONTPROMPTUSER, address); });

    const QString cls = NavClassFor(ChkNavWhite->isChecked(), ChkNavBlack->isChecked(), old_class);
    const QString target = ComboTarget->currentText().trimmed();
    if (target != old_target || cls != old_class) {
        DomElement link = FindSelectedLink();
        if (!link.isNull()) {
            QString tag = link.outerHTML();
            tag = TagValue(tag, 1, "TARGET", markup::EscapeText(target), 1);
            tag = TagValue(tag, 1, "CLASS", markup::EscapeText(cls), 1);
            step.make([&] { link.setOuterHTML(tag); });
            // The new element stands where the old one was: select it again for the command.
            DomElement again = FindSelectedLink();
            if (!again.isNull()) {
                again.createTextRange().select();
                step.make(
                    [&] { m_page.execCommand(DECMD_HYPERLINK, OLECMDEXECOPT_DONTPROMPTUSER, address); });
            }
            if (isNavClass(cls) && m_ctx.addNavLinkStyles) m_ctx.addNavLinkStyles();
        }
    }
    finish(QDialog::Accepted);
}

void FormHyperLink::CommandRemoveLink_Click() {
    if (!m_link.isNull() && m_link.isConnected() &&
        m_page.dom().selection().type() != QLatin1String("Control"))
        m_link.createTextRange().select();
    m_page.execCommand(DECMD_UNLINK, OLECMDEXECOPT_DONTPROMPTUSER);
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
    BookmarkSource source;
    source.saveImmed = m_ctx.saveImmed;
    source.pagesOnly = true;
    source.logForm = "formhyperlink";
    source.logProc = "ComboBookmark_DropDown:";
    fillBookmarks(m_page, source);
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
            address = MakeFullPathRel(address, m_base.isEmpty() ? m_page.pagePath() : m_base);
    }
    // Nothing to show: the browser keeps what it showed.
    preview(address);
}
