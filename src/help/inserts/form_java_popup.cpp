#include "help/inserts/form_java_popup.h"

#include "dialogs/button_row.h"
#include "document/bookmark_list.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/inserts/form_java_popup_adv.h"
#include "help/model/help_project.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace javapopup;

namespace {
constexpr int kHelpContext = 5009;
const QString kNoRow =
    QStringLiteral("Choose a topic in the list, or choose External URL and type an address.");
const QString kDefaultText = QStringLiteral("Click Here!");

} // namespace

FormJavaPopup::FormJavaPopup(PageDocument& page, HelpProject& project, QWidget* parent)
    : QDialog(parent), m_page(page), m_project(project) {
    setObjectName("FormJavaPopup");
    setWindowTitle("Insert Link to Pop-up or Secondary Window");
    setWindowIcon(QIcon());

    auto* Frame1 = new QGroupBox("Link Type", this);
    OptionPopup = new QRadioButton("Pop-up", Frame1);
    OptionPopup->setObjectName("OptionPopup");
    OptionSecWin = new QRadioButton("Secondary Window", Frame1);
    OptionSecWin->setObjectName("OptionSecWin");
    ComboLinkFrom = new QComboBox(Frame1);
    ComboLinkFrom->setObjectName("ComboLinkFrom");
    ComboLinkFrom->addItems({"Text", "Button", "Graphic"});
    EditText = new QLineEdit(kDefaultText, Frame1);
    EditText->setObjectName("EditText");
    EditImagePath = new QLineEdit(Frame1);
    EditImagePath->setObjectName("EditImagePath");
    CommandGraphic = new QPushButton("Image...", Frame1);
    CommandGraphic->setObjectName("CommandGraphic");
    CommandGraphic->setAutoDefault(false);
    Command1 = new QPushButton("Advanced...", Frame1);
    Command1->setObjectName("Command1");
    Command1->setAutoDefault(false);
    auto* frameGrid = new QGridLayout(Frame1);
    frameGrid->addWidget(OptionPopup, 0, 0);
    frameGrid->addWidget(OptionSecWin, 0, 1);
    auto* Label1 = new QLabel("Link Type:", Frame1);
    Label1->setBuddy(ComboLinkFrom);
    frameGrid->addWidget(Label1, 1, 0);
    frameGrid->addWidget(ComboLinkFrom, 1, 1);
    auto* LabelText = new QLabel("Click Text:", Frame1);
    LabelText->setBuddy(EditText);
    frameGrid->addWidget(LabelText, 2, 0);
    frameGrid->addWidget(EditText, 2, 1);
    frameGrid->addWidget(EditImagePath, 3, 0, 1, 2);
    frameGrid->addWidget(CommandGraphic, 3, 2);
    frameGrid->addWidget(Command1, 0, 2);

    build(this, "Existing Topic:");

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okName = "OkCmd",
                                                               .cancelName = "CancelCmd",
                                                               .helpName = "CommandHelp",
                                                               .othersAutoDefault = false,
                                                               .align = Qt::AlignTop});
    OkCmd = buttons.ok;
    CancelCmd = buttons.cancel;
    CommandHelp = buttons.help;
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(TabStrip1, 1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons.layout);
    resize(560, 560);

    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CommandGraphic, &QPushButton::clicked, this, [this] { CommandGraphic_Click(); });
    connect(ComboLinkFrom, &QComboBox::currentIndexChanged, this, [this] { ComboLinkFrom_Click(); });
    connect(ComboBookmark, &DropDownCombo::dropDown, this, [this] { ComboBookmark_DropDown(); });
    connect(ListTopics, &QTreeWidget::itemClicked, this, [this] { ListTopics_Click(); });
    connect(ListTopics, &QTreeWidget::itemActivated, this, [this] { OkCmd_Click(); });
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
}

FormJavaPopup::~FormJavaPopup() = default;

void FormJavaPopup::Show(const JavaPopupContext& context) {
    m_ctx = context;
    Form_Load();
    UserPrompts::instance().ExecModal(*this);
    m_page.focusView();
}

// ---- Loading ----

void FormJavaPopup::resetControls() {
    const QSignalBlocker block(TabStrip1);
    TabStrip1->setCurrentIndex(0);
    EditText->setText(kDefaultText);
    EditImagePath->clear();
    EditExtURL->clear();
    ComboBookmark->clear();
    ComboBookmark->setEditText(QString());
}

void FormJavaPopup::fillTopics(const QString& target, bool& found) {
    found = false;
    ListTopics->clear();
    const QString current = m_page.pagePath();
    QTreeWidgetItem* currentRow = nullptr;
    QTreeWidgetItem* targetRow = nullptr;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(m_project.topics.size());
    QFont bold = ListTopics->font();
    bold.setBold(true);
    for (const TopicRow& topic : m_project.topics) {
        auto* row = new QTreeWidgetItem;
        row->setText(0, markup::WithoutLeadingBlanks(topic.title));
        row->setText(kColFullPath, topic.fullPath);
        row->setIcon(0, m_ctx.rowIcon);
        if (!currentRow && !current.isEmpty() && topic.fullPath == current) {
            row->setFont(0, bold);
            currentRow = row;
        }
        if (!targetRow && !target.isEmpty() && topic.fullPath == target) targetRow = row;
        rows.append(row);
    }
    ListTopics->addTopLevelItems(rows);
    ListTopics->sortItems(0, Qt::AscendingOrder);
    QTreeWidgetItem* chosen = targetRow ? targetRow : currentRow;
    found = targetRow != nullptr;
    if (chosen) {
        ListTopics->setCurrentItem(chosen);
        chosen->setSelected(true);
    } else {
        ListTopics->setCurrentItem(nullptr);
        ListTopics->clearSelection();
    }
}

void FormJavaPopup::Form_Load() {
    resetControls();
    ComboLinkFrom->setCurrentIndex(0);
    ComboLinkFrom_Click();
    OptionPopup->setChecked(true);
    forgetBookmarks();
    edit_existing = false;
    Option1->setChecked(true);

    m_page.waitWhileBusy();
    const DomSelection sel = m_page.dom().selection();
    if (sel.type() == QLatin1String("Control")) {
        // A link read back keeps exactly its own parameters.
        link = ReadJavaPopup(sel.createControlRange().commonParentElement().outerHTML());
        edit_existing = true;
    } else {
        const QString text = sel.createRange().text();
        if (!text.isEmpty()) EditText->setText(text);
        // A new link takes the window and text options of the last one, not its identity.
        link.java_id.clear();
        link.java_iconbyid.clear();
        link.java_fontsize.clear();
    }

    const qsizetype hash = link.java_url.indexOf(u'#');
    const QString address = hash < 0 ? link.java_url : link.java_url.left(hash);
    const QString bookmark = hash < 0 ? QString() : link.java_url.mid(hash + 1);
    const QString path = MakeFullPathRel(address, m_page.pagePath());

    bool found = false;
    fillTopics(path, found);
    if (edit_existing && !path.isEmpty() && !found) {
        Option2->setChecked(true);
        // The address as the link holds it, so OK keeps it.
        EditExtURL->setText(address);
    }
    if (edit_existing) {
        if (link.java_style.toLower().contains(u"secondary")) OptionSecWin->setChecked(true);
        if (link.java_activator.toLower().contains(u"button"))
            ComboLinkFrom->setCurrentIndex(1);
        else if (!link.java_iconbyname.isEmpty() || !link.java_iconbyid.isEmpty())
            ComboLinkFrom->setCurrentIndex(2);
        ComboLinkFrom_Click();
        EditText->setText(link.java_text);
        EditImagePath->setText(link.java_iconbyname);
    }
    if (QTreeWidgetItem* row = ListTopics->currentItem()) ListTopics->scrollToItem(row);
    ComboBookmark->setEditText(bookmark);
}

QString FormJavaPopup::FindSelectedLink(bool flag) {
    const DomSelection sel = m_page.dom().selection();
    const QString type = sel.type();
    if (type == QLatin1String("Control")) {
        edit_existing = true;
        return sel.createControlRange().commonParentElement().outerHTML();
    }
    if (type != QLatin1String("None") && type != QLatin1String("Text")) return {};
    TextRange r = sel.createRange();
    r.collapse(true);
    // The character after the caret tells which element the link would be.
    r.move("character", 1);
    if (!flag) return {};
    DomElement el = r.parentElement();
    QString outer = el.outerHTML();
    if (outer.startsWith(QLatin1String("<A "))) {
        edit_existing = true;
        r.move("character", -1);
    } else {
        for (el = el.parentElement(); !el.isNull(); el = el.parentElement()) {
            outer = el.outerHTML();
            if (outer.isEmpty()) break;
            if (outer.startsWith(QLatin1String("<A "))) {
                edit_existing = true;
                break;
            }
        }
    }
    return edit_existing ? outer : QString();
}

// ---- Controls ----

void FormJavaPopup::ComboLinkFrom_Click() {
    const int entry = ComboLinkFrom->currentIndex();
    EditText->setEnabled(entry != 2);
    CommandGraphic->setEnabled(entry != 0);
}

void FormJavaPopup::CommandGraphic_Click() {
    QString seltext;
    // A cancelled pick leaves the box as it was.
    if (!PickGraphic(m_ctx.picker, 1, seltext, this)) return;
    m_page.roundTrip().selection().seltext = seltext;
    EditImagePath->setText(MakeRelPathRel(seltext, m_page.pagePath()));
}

void FormJavaPopup::Command1_Click() {
    FormJavaPopupAdv options(link, this);
    options.Form_Load();
    UserPrompts::instance().ExecModal(options);
}

void FormJavaPopup::ListTopics_Click() {
    rowClicked();
}

// ---- The bookmark list and the preview ----

void FormJavaPopup::ComboBookmark_DropDown() {
    BookmarkSource source;
    source.saveImmed = m_ctx.saveImmed;
    source.logForm = "FormJavaPopup";
    source.logProc = "ComboBookmark dropdown";
    // A page with nothing to read leaves the box empty.
    fillBookmarks(m_page, source, false);
}

void FormJavaPopup::TabStrip1_Click(int index) {
    if (index != 1) return;
    preview(Option1->isChecked() ? selectedRowPath() : EditExtURL->text());
}

// ---- OK, Cancel, Help ----

void FormJavaPopup::OkCmd_Click() {
    if (Option1->isChecked() && selectedRowPath().isEmpty()) {
        MsgBox(kNoRow, Msg::OKOnly | Msg::Exclamation, UserPrompts::defaultTitle());
        return;
    }
    m_page.waitWhileBusy();
    // A selected element, a link being edited or any other, gives way to the new link.
    if (m_page.dom().selection().type() == QLatin1String("Control"))
        m_page.execCommand(DECMD_DELETE, OLECMDEXECOPT_DODEFAULT);

    QString content = Option1->isChecked() ? selectedRowPath() : EditExtURL->text();
    content = MakeRelPathRel(content, m_page.pagePath()).replace(u'\\', u'/');
    if (!ComboBookmark->currentText().isEmpty()) content += u'#' + ComboBookmark->currentText();

    m_page.roundTrip().SaveSelection();
    if (!m_page.roundTrip().GetSelection()) {
        finish(QDialog::Rejected);
        return;
    }
    link.java_style = OptionSecWin->isChecked() ? QStringLiteral("javax.help.SecondaryWindow")
                                                : QStringLiteral("javax.help.Popup");
    link.java_activator = ComboLinkFrom->currentIndex() == 1 ? QStringLiteral("javax.help.LinkButton")
                                                             : QStringLiteral("javax.help.LinkLabel");
    link.java_text = EditText->text();
    link.java_iconbyname = EditImagePath->text();
    const QString markup = JavaPopupMarkup(link, content);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    SelectionSnapshot& s = m_page.roundTrip().selection();
    s.docbuf = s.docbuf.left(s.SelStart - 1) + markup + s.docbuf.mid(s.SelStart - 1 + s.SelLen);
    m_page.roundTrip().WriteBackDocbuf();
    QApplication::restoreOverrideCursor();
    finish(QDialog::Accepted);
}

void FormJavaPopup::CancelCmd_Click() {
    finish(QDialog::Rejected);
}

void FormJavaPopup::CommandHelp_Click() {
    HTMLHelpContext(kHelpContext);
}

void FormJavaPopup::finish(int result) {
    done(result);
}
