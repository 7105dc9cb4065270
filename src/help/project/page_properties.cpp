// The Page Properties panel of the open page: its boxes, loading them from the page's head and
// writing them back into both views.
#include "app/main_form.h"
#include "document/help_context.h"
#include "platform/event_pump.h"

#include "help/project/page_head.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Hands the widget back with its own type, so creating, naming and storing it fit in one
// expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}
} // namespace

// Creates the boxes, connects them and sets the state of a panel without a help project. It must
// run before LoadTopicProperties, SaveTopicProperties or a keyword handler, since they use the
// widgets made here.
void MainForm::buildPagePropertiesPanel() {
    auto* outer = new QVBoxLayout(PictureProperties);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(PictureProperties);
    // Lets the content follow the width of the panel; otherwise it would keep its own size inside
    // the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);

    auto* attributes = new QGroupBox("Page Attributes", body);
    auto* form = new QFormLayout(attributes);
    EditTitle = named(new QLineEdit(attributes), "EditTitle");
    EditAlias = named(new QLineEdit(attributes), "EditAlias");
    EditInteger = named(new QLineEdit(attributes), "EditInteger");
    EditStyle = named(new QLineEdit(attributes), "EditStyle");
    form->addRow("Title", EditTitle);
    form->addRow("MapID", EditAlias);
    form->addRow("Context Integer", EditInteger);
    form->addRow("Style Sheet ", EditStyle);
    column->addWidget(attributes);

    auto* metas = new QGroupBox("Meta Tags (These are very important for search engines!)", body);
    auto* metaLayout = new QVBoxLayout(metas);
    TextMetaKeys = named(new QPlainTextEdit(metas), "TextMetaKeys");
    TextMetaDesc = named(new QPlainTextEdit(metas), "TextMetaDesc");
    for (QPlainTextEdit* t : {TextMetaKeys, TextMetaDesc}) {
        // A plain text box would otherwise take Tab as a character and hold the focus.
        t->setTabChangesFocus(true);
        // Keeps the two boxes from taking the height the rest of the column needs.
        t->setMaximumHeight(80);
    }
    metaLayout->addWidget(new QLabel("Keywords (separate with commas)", metas));
    metaLayout->addWidget(TextMetaKeys);
    metaLayout->addWidget(new QLabel("Description", metas));
    metaLayout->addWidget(TextMetaDesc);
    column->addWidget(metas);

    auto* keywords = new QGroupBox("Keywords", body);
    auto* grid = new QGridLayout(keywords);
    EditKeyword = named(new QLineEdit(keywords), "EditKeyword");
    EditSubKey = named(new QLineEdit(keywords), "EditSubKey");
    Command1 = named(new QPushButton("Add >>", keywords), "Command1");
    CommandEdit = named(new QPushButton("<< Edit ", keywords), "CommandEdit");
    CommandDelete = named(new QPushButton("<< Delete", keywords), "CommandDelete");
    CommandAddFromIndex = named(new QPushButton(">> Add from Index >>", keywords), "CommandAddFromIndex");
    // The two radio buttons share a parent, so Qt makes them exclusive: checking one unchecks the
    // other. The mode test relies on this when it asks OptionIndex alone.
    OptionIndex = named(new QRadioButton("Index", keywords), "OptionIndex");
    OptionGloss = named(new QRadioButton("Glossary", keywords), "OptionGloss");
    Label11 = named(new QLabel(keywords), "Label11");
    Label11->setWordWrap(true);
    ListKeys = named(new QListWidget(keywords), "ListKeys");
    ListGy = named(new QListWidget(keywords), "ListGy");
    auto* boxes = new QFormLayout;
    boxes->addRow("Main", EditKeyword);
    boxes->addRow("Sub-entry", EditSubKey);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Command1, CommandEdit, CommandDelete, CommandAddFromIndex})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addLayout(buttons);
    auto* options = new QHBoxLayout;
    options->addWidget(OptionIndex);
    options->addWidget(OptionGloss);
    options->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Label11);
    right->addLayout(options);
    right->addWidget(ListKeys);
    right->addWidget(ListGy);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // Extra width goes to the column with the key lists, while the boxes and buttons keep theirs.
    grid->setColumnStretch(1, 1);
    column->addWidget(keywords);

    CommandPropHelp = named(new QPushButton("Help", body), "CommandPropHelp");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CommandPropHelp);
    column->addLayout(bottom);
    column->addStretch();

    // Every edit of a head box marks the panel changed, the load's own changes included.
    for (QLineEdit* e : {EditTitle, EditStyle, EditAlias, EditInteger})
        connect(e, &QLineEdit::textChanged, this, [this] { page().TopicPropDirty = true; });
    for (QPlainTextEdit* t : {TextMetaKeys, TextMetaDesc})
        connect(t, &QPlainTextEdit::textChanged, this, [this] { page().TopicPropDirty = true; });

    // textChanged also fires when code sets the text, so taking a key into the boxes enables the
    // Add button and clearing them after an add disables it. A box of blanks enables it too;
    // Command1_Click trims the text and then adds nothing.
    connect(EditKeyword, &QLineEdit::textChanged, this,
            [this](const QString& t) { Command1->setEnabled(!t.isEmpty()); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CommandEdit, &QPushButton::clicked, this, [this] { CommandEdit_Click(); });
    connect(CommandDelete, &QPushButton::clicked, this, [this] { CommandDelete_Click(); });
    connect(CommandAddFromIndex, &QPushButton::clicked, this, [this] { CommandAddFromIndex_Click(); });
    // A double click on a key works as the Edit button does, in both lists.
    connect(ListKeys, &QListWidget::itemDoubleClicked, this, [this] { CommandEdit_Click(); });
    connect(ListGy, &QListWidget::itemDoubleClicked, this, [this] { CommandEdit_Click(); });
    // The options are connected through clicked and not toggled, so setChecked() in code moves the
    // mark without running the handlers.
    connect(OptionIndex, &QRadioButton::clicked, this, [this] { OptionIndex_Click(); });
    connect(OptionGloss, &QRadioButton::clicked, this, [this] { OptionGloss_Click(); });
    connect(CommandPropHelp, &QPushButton::clicked, this, [this] { CommandPropHelp_Click(); });

    // From here to the end the start state is set by hand, because the option handlers do not run
    // for setChecked(): index list shown, its hint set, and the buttons that need a key or a typed
    // word disabled.
    OptionIndex->setChecked(true);
    Label11->setText(
        "You can drag an item from the index and drop it into the list of keywords for this topic.");
    ListGy->hide();
    Command1->setEnabled(false);
    CommandEdit->setEnabled(false);
    CommandDelete->setEnabled(false);
    // Boxes that only a help project's topics use.
    form->setRowVisible(EditAlias, false);
    // Hiding the row takes the label along with the box, which hiding the box alone need not do.
    form->setRowVisible(EditInteger, false);
    CommandAddFromIndex->hide();
}

// Fills the boxes from the text of the source view, whereas saving starts from the design view's
// text. Whatever stood in the boxes before is overwritten.
void MainForm::LoadTopicProperties() {
    const pagehead::ReadResult head = pagehead::Read(Source1->Text());
    EditTitle->setText(head.values.title);
    EditStyle->setText(head.values.style);
    TextMetaKeys->setPlainText(head.values.keywords);
    TextMetaDesc->setPlainText(head.values.description);
    // The style sheet of a named page becomes the project's style sheet. An unnamed page has no
    // path to resolve the link against, and an empty result keeps the project's earlier value.
    if (head.hasStyleLink && !page().isUnnamed()) {
        const QString css = MakeFullPathRel(head.values.style, page().main_path);
        if (!css.isEmpty()) project().cssfile = css;
    }

    // The topic boxes and the index command serve a help project only.
    const bool isProject = !project().proj.isEmpty();
    // The form layout is not kept in a member, so it is reached through the group box that
    // EditAlias sits in.
    if (auto* form = qobject_cast<QFormLayout*>(EditAlias->parentWidget()->layout())) {
        form->setRowVisible(EditAlias, isProject);
        form->setRowVisible(EditInteger, isProject);
    }
    CommandAddFromIndex->setVisible(isProject);

    // Has to come last: filling the boxes above fires textChanged, which marks the panel changed
    // although the user edited nothing.
    page().TopicPropDirty = false;
}

// Merges the boxes into the design view's current text and passes the result to both views.
// Pending events and a busy page are waited for first, so that the text is read after they are
// done.
void MainForm::SaveTopicProperties() {
    PumpEvents();
    page().waitWhileBusy();
    // Without the design view's text nothing can be written: the edits stay in the boxes and
    // the panel stays marked changed for the next save.
    if (DHTMLEdit1->Busy()) return;

    const QString before = DHTMLEdit1->DocumentHTML();
    const pagehead::Values values{EditTitle->text(), EditStyle->text(), TextMetaKeys->toPlainText(),
                                  TextMetaDesc->toPlainText()};
    const QString after = pagehead::Write(before, values);
    // Write returns the text unchanged when the page already holds the values, and then neither
    // view is touched.
    if (after != before) {
        page().replaceText(after);
        Source1->setText(after);
        // Follows setText() because setting the text may itself mark the source view as changed.
        Source1->ResetChanged(); // both views hold the same text again
    }

    // Stands outside the comparison, so the page counts as modified after a save even when its
    // markup stayed the same.
    page().setModified(true);
    StatusPanel1->setText(EditTitle->text());
    // Reached only when the design view's text could be used; the early return above leaves the
    // flag set.
    page().TopicPropDirty = false;
}

void MainForm::CommandPropHelp_Click() {
    HTMLHelpContext(5035);
}
