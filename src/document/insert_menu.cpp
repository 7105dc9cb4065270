// Insert menu: elements pasted at the design view's selection, and the dialogs that insert.
#include "app/main_form.h"
#include "document/help_context.h"

#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Markup in place of the selection (at a caret: inserted there). A selected element has no
// text range: nothing happens then.
void pasteAtSelection(DHTMLEdit* view, const QString& html) {
    TextRange r = view->DOM().selection().createRange();
    if (!r.isNull()) r.pasteHTML(html);
}

// Raw markup typed by the user, pasted at the selection on OK.
class InsertHTMLDlg : public QDialog {
  public:
    explicit InsertHTMLDlg(MainForm& main) : QDialog(&main), m_main(main) {
        setObjectName("InsertHTMLDlg");
        setWindowTitle("Insert HTML");
        setWindowIcon(QIcon());
        auto* label = new QLabel("HTML source:", this);
        HTMLText = new QPlainTextEdit(this);
        HTMLText->setObjectName("HTMLText");
        label->setBuddy(HTMLText);
        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("CmdOK");
        // Enter presses OK from elsewhere in the dialog; inside the text box it starts a new line.
        ok->setDefault(true);
        auto* cancel = new QPushButton("Cancel", this);
        cancel->setObjectName("CmdCancel");
        auto* help = new QPushButton("Help", this);
        help->setObjectName("CommandHelp");
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        buttons->addWidget(help);
        auto* top = new QVBoxLayout(this);
        top->addWidget(label);
        top->addWidget(HTMLText);
        top->addLayout(buttons);
        resize(480, 320);
        connect(ok, &QPushButton::clicked, this, [this] {
            // The selection is read at this moment, not when the dialog opened. The markup goes in
            // as typed, and an empty box replaces selected text with nothing.
            pasteAtSelection(m_main.DHTMLEdit1, HTMLText->toPlainText());
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, [this] {
            reject();
            // The focus goes back to the page after reject() has closed the dialog, since a modal
            // dialog would keep it.
            m_main.DHTMLEdit1->SetFocus();
        });
        connect(help, &QPushButton::clicked, this, [this] { HTMLHelpContext(5031); });
    }
    QPlainTextEdit* HTMLText = nullptr;

  private:
    // Also the dialog's parent; it must outlive the dialog, whose buttons reach the design view
    // through it.
    MainForm& m_main;
};
} // namespace

void MainForm::buildInsertMenu() {
    // Creates one menu item and wires it up. The handler is copied into the connection, because
    // the parameter is gone when item returns. A null shortcut means none.
    auto item = [this](const char* name, const QString& caption, const char* shortcut, bool visible,
                       auto handler) {
        QAction* a = insertMenu->addAction(caption);
        a->setObjectName(name);
        if (shortcut) a->setShortcut(QKeySequence(shortcut));
        a->setVisible(visible);
        connect(a, &QAction::triggered, this, [this, handler] {
            // F5 and F2 can trigger their items without the menu being opened, so the state of the
            // Insert menu itself is checked here before the handler runs.
            if (insertMenu->menuAction()->isEnabled()) handler();
        });
        return a;
    };
    // The order in InsertSub matters: position 0 is the graphic and 1 the hyperlink, both in
    // InsertSub_Click and in the commands insert_Click looks up.
    InsertSub << item("InsertSub0", "&Graphic...", "F5", true, [this] { InsertSub_Click(0); });
    InsertSub << item("InsertSub1", "&Hyperlink...", "F2", true, [this] { InsertSub_Click(1); });
    insertboomkark =
        item("insertboomkark", "&Bookmark...", nullptr, true, [this] { insertboomkark_Click(); });
    // Created hidden but fully connected, like the other items passed false here; the member lets
    // other code of the window show it.
    insertmidkey =
        item("insertmidkey", "&Mid-Topic Keyword...", nullptr, false, [this] { insertmidkey_Click(); });
    insertexpsec = item("insertexpsec", "&Expanding/Contracting Section...", nullptr, false,
                        [this] { insertexpsec_Click(); });
    insertpopup = item("insertpopup", "&Pop-up/Secondary Window Link...", nullptr, false,
                       [this] { insertpopup_Click(); });
    InsertButton = item("InsertButton", "B&utton", nullptr, false, [this] { InsertButton_Click(); });
    horizline = item("horizline", "Horizontal Line", nullptr, true, [this] { horizline_Click(); });
    InsertHTML = item("InsertHTML", "&HTML Code...", nullptr, true, [this] { InsertHTML_Click(); });
    QAction* sep = insertMenu->addSeparator();
    sep->setObjectName("inssep");
    sep->setVisible(false);
    item("Topic", "New &Topic...", nullptr, false, [] {});
    item("newglosstopic", "New &Glossary Topic...", nullptr, false, [] {});
    // The enabled states are worked out as the menu opens, not at each change of the selection.
    connect(insertMenu, &QMenu::aboutToShow, this, [this] { insert_Click(); });
}

// The first two items follow the status of their commands in insert_cmds; value() gives a default
// where that list is too short. The button and HTML items have no command and follow the selection
// type instead: pasting needs a text range, which a selected element does not have.
void MainForm::insert_Click() {
    for (int i = 0; i < 2 && i < InsertSub.size(); ++i)
        EnableMenuByCommand(InsertSub[i], insert_cmds.value(i));
    const bool control = DHTMLEdit1->DOM().selection().type() == QLatin1String("Control");
    InsertButton->setEnabled(!control);
    InsertHTML->setEnabled(!control);
}

// An Index other than 0 or 1 does nothing.
void MainForm::InsertSub_Click(int Index) {
    if (Index == 0) {
        ShowFormImage(0);
    } else if (Index == 1) {
        ShowElementDialog("FormHyperLink");
    }
}

void MainForm::insertboomkark_Click() {
    ShowElementDialog("FormBookmark");
}

void MainForm::insertmidkey_Click() {
    ShowElementDialog("FormMidTopicKey");
}

void MainForm::insertexpsec_Click() {
    ShowElementDialog("FormExSection");
}

void MainForm::insertpopup_Click() {
    // One menu item serves both editions; the flag is read at each click, so the choice is not
    // fixed when the menu is built.
    ShowElementDialog(is_javahelp_edition ? "FormJavaPopup" : "FormHTMLPopup");
}

void MainForm::InsertButton_Click() {
    // Selected text is replaced by the button, not used as its caption.
    pasteAtSelection(DHTMLEdit1, "<BUTTON TITLE=Button>Button!</BUTTON>");
}

void MainForm::horizline_Click() {
    // insert_Click does not grey this item for a selected element; pasteAtSelection then simply
    // leaves the page alone.
    pasteAtSelection(DHTMLEdit1, "<HR>");
}

// Tests the selection itself, because the state insert_Click gave the item dates from the last
// time the menu opened.
void MainForm::InsertHTML_Click() {
    // Not while an element is selected: the markup would have nowhere to go.
    if (DHTMLEdit1->DOM().selection().type() == QLatin1String("Control")) return;
    // The dialog lives for this call alone, so the box starts empty each time and typed markup is
    // not carried over.
    InsertHTMLDlg dialog(*this);
    UserPrompts::instance().ExecModal(dialog);
}
