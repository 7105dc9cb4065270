/*
 * Runs the contents tree and the node panel below it: clicks on the tree open pages and fill the
 * panel, and edits in the panel go back to the node it shows. Visible text and the book box change
 * the tree at once. The other fields only set TocPropDirty and are written by
 * SaveTocNodeProperties. TocPropNode is the node the fields belong to, so pending edits have to be
 * saved before it changes. TocPropLoading is set while code fills the fields, so that their change
 * signals are not taken for edits.
 */
#include "help/navigation/contents_pane.h"

#include "document/bookmark_list.h"
#include "document/page_document.h"
#include "document/pane_host.h"
#include "document/side_drag.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/navigation/contents_edit.h"
#include "help/navigation/project_views.h"
#include "help/navigation/tree_drop_target.h"
#include "help/project/java_help_version.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace {

// A combo box that says when its list is about to drop down, so the list can be filled then.
class DropDownBox : public QComboBox {
  public:
    DropDownBox(QWidget* parent, std::function<void()> dropDown)
        : QComboBox(parent), m_dropDown(std::move(dropDown)) {}
    void showPopup() override {
        // Runs before the base class opens the list, so the items are there when it shows. The
        // function must not be empty, since calling an empty std::function throws.
        m_dropDown();
        QComboBox::showPopup();
    }

  private:
    std::function<void()> m_dropDown;
};

} // namespace

// The pane keeps references to the page, project and hosts, and m_tree is the project's own
// contents tree, so all of them have to outlive the pane.
ContentsPane::ContentsPane(QWidget* host, PageDocument& page, HelpProject& project, PageHost& pageHost,
                           StatusHost& status, QObject* parent)
    : QObject(parent), m_page(page), m_project(project), m_tree(project.contents), m_pageHost(pageHost),
      m_status(status) {
    // The panel's widgets have to exist before the tree's signals are connected, because the
    // handlers read and fill them.
    build(host);
    QTreeView* view = MakeContentsView(host, QStringLiteral("Tree1"), m_tree);
    view->hide();
    // The controller reaches the pane only through these functions: label checks, deleting, saving
    // and showing all end in the same methods the pane's own handlers use.
    TreePaneController::Settings settings;
    settings.commitOn = TreePaneController::CommitOn::SelectionChange;
    settings.acceptLabel = [this](const QString& text) { return Tree1_AfterLabelEdit(text); };
    settings.deleteSelected = [this] { pop1delete_Click(); };
    settings.commitEdits = [this] { savePendingEdits(); };
    settings.showSelected = [this] { ShowTocNodeProperties(); };
    settings.drop = [this]() -> SideDrop& { return m_pageHost.drop(); };
    settings.listRow = [this](QObject* source) { return m_pageHost.draggedTopicRow(source); };
    m_controller = new TreePaneController(view, m_tree, project, page, std::move(settings), this);
    connect(view, &QAbstractItemView::clicked, this, [this] { Tree1_Click(); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { Tree1_DblClick(); });
    watchRemovals();
}

void ContentsPane::watchRemovals() {
    // The panel's pending edits go with the node it shows.
    connect(&m_tree, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                // The signal comes while the rows are still in the model, so their nodes can be
                // looked up. Removing any node above the shown one counts as well. Without this, a
                // later save would write a tag to a node that is gone. Once TocPropNode is null,
                // InSubtree is false for the remaining rows.
                for (int r = first; r <= last; ++r)
                    if (contents::InSubtree(TocPropNode, m_tree.nodeOf(m_tree.index(r, 0, parent)))) {
                        TocPropNode = nullptr;
                        TocPropDirty = false;
                    }
            });
    // A reset replaces all nodes, so the panel lets go of its node without comparing.
    connect(&m_tree, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        TocPropNode = nullptr;
        TocPropDirty = false;
    });
}

void ContentsPane::build(QWidget* host) {
    PictureTOCEdit = new QWidget(host);
    PictureTOCEdit->setObjectName("PictureTOCEdit");
    PictureTOCEdit->setAutoFillBackground(true);
    auto* grid = new QGridLayout(PictureTOCEdit);
    // Returns the widget with its own type, so it can be created, named and assigned in one
    // expression.
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(name);
        return w;
    };
    EditTOCText = named(new QLineEdit(PictureTOCEdit), "EditTOCText");
    EditTOCLocation = named(new QLineEdit(PictureTOCEdit), "EditTOCLocation");
    ComboBookmark =
        named(new DropDownBox(PictureTOCEdit, [this] { ComboBookmark_DropDown(); }), "ComboBookmark");
    ComboBookmark->setEditable(true);
    CheckTOCIsBook =
        named(new QCheckBox("Book/Folder (contains other topics)", PictureTOCEdit), "CheckTOCIsBook");
    ComboIcon = named(new QComboBox(PictureTOCEdit), "ComboIcon");
    EditIcon = named(new QLineEdit(PictureTOCEdit), "EditIcon");
    EditFrame = named(new QLineEdit(PictureTOCEdit), "EditFrame");
    EditWindow = named(new QComboBox(PictureTOCEdit), "EditWindow");
    EditWindow->setEditable(true);
    CheckMarkNew = named(new QCheckBox("Mark as a New Topic", PictureTOCEdit), "CheckMarkNew");
    CommandHelp = named(new QPushButton("Help", PictureTOCEdit), "CommandHelp");
    CommandIconList = named(new QPushButton("?", PictureTOCEdit), "CommandIconList");
    CommandIconList->setMaximumWidth(CommandIconList->fontMetrics().height() * 2); // a small button
    const auto label = [this](const char* text) { return new QLabel(text, PictureTOCEdit); };
    grid->addWidget(label("Visible Text"), 0, 0);
    grid->addWidget(EditTOCText, 0, 1, 1, 3);
    grid->addWidget(label("Linked to"), 1, 0);
    grid->addWidget(EditTOCLocation, 1, 1);
    grid->addWidget(label("Bookmark"), 1, 2);
    grid->addWidget(ComboBookmark, 1, 3);
    grid->addWidget(CheckTOCIsBook, 2, 0, 1, 2);
    grid->addWidget(CheckMarkNew, 2, 2, 1, 2);
    grid->addWidget(label("Icon"), 3, 0);
    auto* icons = new QHBoxLayout;
    icons->addWidget(EditIcon);
    icons->addWidget(ComboIcon);
    icons->addWidget(CommandIconList);
    grid->addLayout(icons, 3, 1);
    grid->addWidget(label("Frame"), 3, 2);
    grid->addWidget(EditFrame, 3, 3);
    grid->addWidget(label("Window"), 4, 0);
    grid->addWidget(EditWindow, 4, 1);
    grid->addWidget(CommandHelp, 4, 3, Qt::AlignRight);
    // Stays hidden until showOrganizer gives it a place.
    PictureTOCEdit->hide();

    // textChanged, editTextChanged and currentIndexChanged also fire when code sets a value, which
    // is why the handlers behind them check TocPropLoading.
    connect(EditTOCText, &QLineEdit::textChanged, this, [this] { EditTOCText_Change(); });
    connect(EditTOCLocation, &QLineEdit::textChanged, this, [this] { EditTOCLocation_Change(); });
    connect(ComboBookmark, &QComboBox::editTextChanged, this, [this] { ComboBookmark_Change(); });
    connect(ComboBookmark, &QComboBox::activated, this, [this] { ComboBookmark_Change(); });
    // clicked comes only from the user, not from setChecked, so filling the panel cannot turn a
    // node into a book or a page.
    connect(CheckTOCIsBook, &QCheckBox::clicked, this, [this] { CheckTOCIsBook_Click(); });
    connect(ComboIcon, &QComboBox::currentIndexChanged, this, [this] { ComboIcon_Click(); });
    connect(EditIcon, &QLineEdit::textChanged, this, [this] { EditIcon_Change(); });
    connect(EditFrame, &QLineEdit::textChanged, this, [this] { EditFrame_Change(); });
    // Typing a name is a change; choosing one from the list is a click (which may be refused).
    connect(EditWindow->lineEdit(), &QLineEdit::textEdited, this, [this] { EditWindow_Change(); });
    connect(EditWindow, &QComboBox::activated, this, [this] { EditWindow_Click(); });
    connect(CheckMarkNew, &QCheckBox::clicked, this, [this] { CheckMarkNew_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, &ContentsPane::helpAsked);
    connect(CommandIconList, &QPushButton::clicked, this, &ContentsPane::pictureHelpAsked);
}

bool ContentsPane::javaForm() const {
    // StoreNodePanel makes the same test on help_mode. The two have to agree, or properties would
    // be read in one form and written in the other.
    return m_project.help_mode == 1;
}

void ContentsPane::setPanelForm() {
    // The window box stays visible in both forms, because it carries the presentation name in a
    // JavaHelp project.
    const bool java = javaForm();
    ComboIcon->setVisible(java);
    EditIcon->setVisible(!java);
    EditFrame->setVisible(!java);
    CheckMarkNew->setVisible(!java);
}

// ---- The tree ----

bool ContentsPane::followSelectedBook() {
    Node* node = m_tree.selected();
    // The result tells the click handlers whether there is a node to go on with.
    if (!node) return false;
    FollowShownExpansion(view(), m_tree, node);
    return true;
}

void ContentsPane::Tree1_Click() {
    // In the other views a single click does nothing here; only a double click opens the page.
    if (m_pageHost.currentView() != View::TocOrganizer) return;
    if (!followSelectedBook()) return;
    OpenContentsNodePage();
    ShowTocNodeProperties();
}

void ContentsPane::Tree1_DblClick() {
    if (followSelectedBook()) OpenContentsNodePage();
}

bool ContentsPane::Tree1_AfterLabelEdit(const QString& text) {
    // False refuses the new label, so a node cannot be renamed to an empty text in the tree.
    if (!text.isEmpty()) return true;
    MsgBox("You must enter some text for this Contents item.", Msg::OKOnly, QString());
    return false;
}

void ContentsPane::OpenContentsNodePage() {
    Node* node = m_tree.selected();
    if (!node) return;
    bool remote = false;
    QString location;
    const QString path = contents::NodePagePath(node->value, m_project.proj_path, &remote, &location);
    const bool organizer = m_pageHost.currentView() == View::TocOrganizer;
    // Outside the organizer, an entry without a page is an offer to make one: a new page is
    // started from its text. This is skipped while loading, and for a node with sub-nodes, which
    // serves as a folder.
    if (!organizer && location.isEmpty()) {
        if (m_status.loading()) return;
        if (node->childCount() > 0) return;
        m_project.new_topic_template = false;
        m_pageHost.newPageFromEntry(node->value.text);
        return;
    }
    // Reached with an empty location only in the organizer, where such a node is just shown in the
    // panel.
    if (location.isEmpty()) return;
    if (remote) {
        // An address is for a browser, not the page editor.
        MsgBox("This item is linked to the remote URL: " + location, Msg::OKOnly, m_status.messageTitle());
        return;
    }
    // The path comes without the bookmark, since NodePagePath cuts it off.
    m_pageHost.openPage(path);
}

void ContentsPane::mnutreepop_Click() {
    savePendingEdits();
}

void ContentsPane::popnewtopic_Click() {
    m_pageHost.newPage();
}

void ContentsPane::popnewbook_Click() {
    contents::NewFolder(m_tree);
}

void ContentsPane::popnewbooktopic_Click() {
    // The flag holds only for the duration of this call; left set, the next plain new topic would
    // count as a book too.
    m_project.NewTopicIsBook = true;
    m_pageHost.newPage();
    m_project.NewTopicIsBook = false;
}

void ContentsPane::pop1delete_Click() {
    Node* node = m_tree.selected();
    if (!node) return;
    // Only a node with sub-nodes asks first; a single entry goes at once. Any answer other than
    // Yes keeps the node.
    if (node->childCount() > 0 && MsgBox("Are you sure you want to delete this item and all its children?",
                                         Msg::YesNo | Msg::Exclamation, QString()) != Msg::Yes)
        return;
    m_tree.remove(node);
}

void ContentsPane::popproperties_Click() {
    m_pageHost.showOrganizer();
}

// ---- The node panel ----

void ContentsPane::showOrganizer(const QRect& area) {
    QTreeView* tree = view();
    // The panel gets its preferred height but at most half the area. With a preferred height of
    // 180, an area of 600 gives the panel 180 and the tree 420; an area of 300 gives each 150.
    const int panelHeight = std::min(area.height() / 2, PictureTOCEdit->sizeHint().height());
    tree->setGeometry(area.x(), area.y(), area.width(), area.height() - panelHeight);
    PictureTOCEdit->setGeometry(area.x(), area.y() + area.height() - panelHeight, area.width(), panelHeight);
    tree->show();
    tree->raise();
    PictureTOCEdit->show();
    PictureTOCEdit->raise();
    // Refilled each time the organizer is shown, so that picture aliases added to the project
    // meanwhile are offered.
    FillComboIcon();
}

void ContentsPane::hidePanel() {
    PictureTOCEdit->hide();
}

void ContentsPane::savePendingEdits() {
    if (TocPropDirty) SaveTocNodeProperties();
}

void ContentsPane::FillComboIcon() {
    // The old value is put back at the end instead of false, because ShowTocNodeProperties calls
    // this while it is loading itself.
    const bool was = TocPropLoading;
    TocPropLoading = true;
    const QString shown = ComboIcon->currentText();
    ComboIcon->clear();
    // Entry 0 stands for no picture of its own; SaveTocNodeProperties stores it as an empty name.
    ComboIcon->addItem("Default");
    for (const AliasRow& a : m_project.aliases)
        if (a.isPicture()) ComboIcon->addItem(a.mapId);
    // The choice is found again by its text, since its position may have changed. If it is no
    // longer in the list, "Default" is shown.
    const int i = ComboIcon->findText(shown);
    ComboIcon->setCurrentIndex(i < 0 ? 0 : i);
    TocPropLoading = was;
}

void ContentsPane::FillEditWindow() {
    QStringList names;
    // Only the part before the first "=" is a name: "main=abc" is listed as "main".
    for (const QString& entry : m_project.ListPresents)
        names << entry.section(u'=', 0, 0);
    QStringList shown;
    for (int i = 0; i < EditWindow->count(); ++i)
        shown << EditWindow->itemText(i);
    // With the same names in the same order the box is left untouched.
    if (shown == names) return;
    const bool was = TocPropLoading;
    TocPropLoading = true;
    // Clearing an editable box also clears its text, and filling an empty one selects the first
    // item. So the typed text is kept aside, the selection is taken off and the text is put back.
    const QString text = EditWindow->currentText();
    EditWindow->clear();
    EditWindow->addItems(names);
    EditWindow->setCurrentIndex(-1);
    EditWindow->setEditText(text);
    TocPropLoading = was;
}

void ContentsPane::ShowTocNodeProperties() {
    // The listed bookmarks belong to the page of the node shown before, so they no longer count as
    // listed.
    BookmarksListed = false;
    Node* node = m_tree.selected();
    if (!node) return;
    // Has to run before TocPropNode and the fields change: the save reads the fields and writes
    // them to the node they were shown for.
    if (TocPropDirty) SaveTocNodeProperties();
    // From here to the end of the method the fields are set by code. Without the flag, setting the
    // text would write to the tree, setting the location could fill in a picture number, and the
    // panel would count as edited.
    TocPropLoading = true;
    TocPropNode = node;
    setPanelForm();
    FillEditWindow();
    if (ComboIcon->count() == 0) FillComboIcon();
    const contents::NodePanel v = contents::ReadNodePanel(*node, javaForm(), m_project.proj);
    EditTOCText->setText(node->value.text);
    ComboBookmark->clear();
    ComboBookmark->setEditText(v.bookmark);
    EditTOCLocation->setText(v.location);
    CheckTOCIsBook->setChecked(v.isBook);
    // Starts from "Default", so a node without a picture does not keep the one of the node shown
    // before.
    ComboIcon->setCurrentIndex(0);
    if (!v.picture.isEmpty()) {
        const int i = ComboIcon->findText(v.picture, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0) ComboIcon->setCurrentIndex(i);
    }
    EditIcon->setText(v.icon);
    EditFrame->setText(v.frame);
    // Takes off the list choice first, so the box holds just the node's text, even a name that is
    // not in the list.
    EditWindow->setCurrentIndex(-1);
    EditWindow->setEditText(v.window);
    CheckMarkNew->setChecked(v.markNew);
    TocPropLoading = false;
}

void ContentsPane::commitPanelEdits(QWidget* busy) {
    // Returns before touching `busy`, so the widget is disabled only for a real save and a null
    // pointer is allowed only when nothing is pending.
    if (!TocPropDirty) return;
    busy->setEnabled(false);
    SaveTocNodeProperties();
    busy->setEnabled(true);
}

void ContentsPane::SaveTocNodeProperties() {
    if (m_project.proj.isEmpty()) return; // the edits stay pending
    // The visible text and the book box are left out, because their handlers have already changed
    // the tree.
    contents::NodePanel v;
    v.location = EditTOCLocation->text();
    v.bookmark = ComboBookmark->currentText();
    v.icon = EditIcon->text();
    v.frame = EditFrame->text();
    v.window = EditWindow->currentText();
    v.markNew = CheckMarkNew->isChecked();
    v.picture = ComboIcon->currentIndex() > 0 ? ComboIcon->currentText() : QString();
    if (TocPropNode)
        m_tree.setTag(TocPropNode, contents::StoreNodePanel(m_project, v, TocPropNode->value.tag));
    // Also cleared when no node is shown, since there is nowhere to write the values.
    TocPropDirty = false;
}

void ContentsPane::edited() {
    // The common end of the plain field handlers: a change counts only when it does not come from
    // filling the panel.
    if (!TocPropLoading) TocPropDirty = true;
}

void ContentsPane::EditTOCText_Change() {
    if (TocPropLoading || !TocPropNode) return;
    // Written at once, without TocPropDirty, so the tree follows each letter typed.
    m_tree.setText(TocPropNode, EditTOCText->text());
}

void ContentsPane::EditTOCLocation_Change() {
    // Also keeps the picture number below from being filled in while a node is being shown, when
    // the icon field may still hold the earlier node's value.
    if (TocPropLoading) return;
    TocPropDirty = true;
    // A web address gets the web picture unless a picture is set.
    if (EditTOCLocation->text().contains(QLatin1String("http://")) && EditIcon->text().isEmpty())
        EditIcon->setText("13");
}

void ContentsPane::ComboBookmark_Change() {
    edited();
}

// The leading "::" in the body picks the free function of the same name; without it the name would
// mean this method. The location is taken from the field, so an edit not yet saved already counts.
// The open page's HTML is handed over as a function, so it is fetched only if it is called for.
void ContentsPane::ComboBookmark_DropDown() {
    ::ComboBookmark_DropDown(*ComboBookmark, BookmarksListed, m_project.proj_path, EditTOCLocation->text(),
                             m_page.pagePath(), m_status.saveImmediately(),
                             [this] { return m_pageHost.openPageHtml(); });
}

void ContentsPane::CheckTOCIsBook_Click() {
    // Changes the tree at once and leaves TocPropDirty alone. Ticking adds a "New Topic" sub-node,
    // and clearing moves the sub-nodes out to the node's own level.
    if (TocPropLoading || !TocPropNode) return;
    if (CheckTOCIsBook->isChecked())
        contents::TurnIntoBook(m_tree, TocPropNode);
    else
        contents::TurnIntoPage(m_tree, TocPropNode);
}

void ContentsPane::ComboIcon_Click() {
    edited();
}

void ContentsPane::EditIcon_Change() {
    edited();
}

void ContentsPane::EditFrame_Change() {
    edited();
}

void ContentsPane::EditWindow_Change() {
    edited();
}

void ContentsPane::EditWindow_Click() {
    // A choice is marked as an edit only after the JavaHelp check has passed; when that is
    // declined, TocPropDirty stays as it was.
    if (TocPropLoading) return;
    // Presentation windows of a JavaHelp project need JavaHelp 2.0.
    if (javaForm() && !OfferJavaHelp2(m_project, m_status.messageTitle())) return;
    TocPropDirty = true;
}

void ContentsPane::CheckMarkNew_Click() {
    edited();
}
