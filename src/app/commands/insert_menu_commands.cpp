// Insert menu: elements pasted at the design view's selection, and the dialogs that insert.
#include "app/main_form.h"
#include "dialogs/button_row.h"
#include "document/help_context.h"
#include "document/page_document.h"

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
void pasteAtSelection(PageDocument& page, const QString& html) {
    TextRange r = page.dom().selection().createRange();
    if (!r.isNull()) r.pasteHTML(html);
}

// Raw markup typed by the user, pasted at the selection on OK.
class InsertHTMLDlg : public QDialog {
  public:
    // The page is held by reference, so it must outlive the dialog. Nothing here checks or alters
    // the typed markup: it reaches the page as it stands in the box.
    InsertHTMLDlg(PageDocument& page, QWidget* parent) : QDialog(parent), m_page(page) {
        setObjectName("InsertHTMLDlg");
        setWindowTitle("Insert HTML");
        setWindowIcon(QIcon());
        auto* label = new QLabel("HTML source:", this);
        HTMLText = new QPlainTextEdit(this);
        HTMLText->setObjectName("HTMLText");
        label->setBuddy(HTMLText);
        // Tab moves on to the buttons: markup needs no tab characters.
        HTMLText->setTabChangesFocus(true);
        const OkCancelButtons buttons = MakeOkCancelButtons(
            this, {.okName = "CmdOK", .cancelName = "CmdCancel", .helpName = "CommandHelp"});
        auto* top = new QVBoxLayout(this);
        top->addWidget(label);
        top->addWidget(HTMLText);
        top->addLayout(buttons.layout);
        resize(480, 320);
        // The paste comes before accept(), while the text box still exists, and it replaces what
        // is selected at that moment. An empty box is not treated specially: an empty string is
        // pasted.
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            pasteAtSelection(m_page, HTMLText->toPlainText());
            accept();
        });
        // The dialog is closed before the page view is given the focus, since a modal dialog that
        // is still open would hold on to it.
        connect(buttons.cancel, &QPushButton::clicked, this, [this] {
            reject();
            m_page.focusView();
        });
        connect(buttons.help, &QPushButton::clicked, this, [this] { HTMLHelpContext(5031); });
    }
    QPlainTextEdit* HTMLText = nullptr;

  private:
    PageDocument& m_page;
};
} // namespace

// Binds the commands to their handlers, places them in the menu in display order and hooks the
// refresh that runs before the menu opens. A command bound with a second function uses it as its
// enabled check; the others get no check here.
void MainForm::buildInsertMenu() {
    using C = CommandId;
    CommandTable& c = commands();
    // Builds a check for one editor command. The number is captured by value because the returned
    // function outlives this call: designStatus(DECMD_IMAGE) yields a function that asks the page
    // about DECMD_IMAGE anew whenever it is called.
    const auto designStatus = [this](int cmd) { return [this, cmd] { return page().commandEnabled(cmd); }; };
    // Markup needs a place to go: not while an element is selected.
    const auto noControl = [this] {
        return page().dom().selection().type() != QLatin1String("Control");
    };
    c.bind(
        C::InsertGraphic, [this] { ShowFormImage(0); }, designStatus(DECMD_IMAGE));
    c.bind(
        C::InsertHyperlink, [this] { ShowFormHyperLink(); }, designStatus(DECMD_HYPERLINK));
    c.bind(C::InsertBookmark, [this] { insertboomkark_Click(); });
    c.bind(C::InsertMidTopicKeyword, [this] { insertmidkey_Click(); });
    c.bind(C::InsertExpandingSection, [this] { insertexpsec_Click(); });
    c.bind(C::InsertPopup, [this] { insertpopup_Click(); });
    c.bind(
        C::InsertButton, [this] { InsertButton_Click(); }, noControl);
    c.bind(C::InsertHorizontalLine, [this] { horizline_Click(); });
    c.bind(
        C::InsertHTML, [this] { InsertHTML_Click(); }, noControl);
    c.bind(C::InsertTopic, [this] { FileNew_Click(); });
    c.addToMenu(menus.insertMenu,
                {C::InsertGraphic, C::InsertHyperlink, C::InsertBookmark, C::InsertMidTopicKeyword,
                 C::InsertExpandingSection, C::InsertPopup, C::InsertButton, C::InsertHorizontalLine,
                 C::InsertHTML},
                menus.insertMenu);
    // The separator starts hidden, so the topic commands follow the insert commands without a
    // line; its object name lets it be found later.
    QAction* sep = menus.insertMenu->addSeparator();
    sep->setObjectName("inssep");
    sep->setVisible(false);
    c.addToMenu(menus.insertMenu, {C::InsertTopic, C::InsertGlossaryTopic}, menus.insertMenu);
    // What is enabled depends on the current selection, so the states are worked out again just
    // before the menu is shown.
    connect(menus.insertMenu, &QMenu::aboutToShow, this, [this] { insert_Click(); });
}

void MainForm::insert_Click() {
    commands().refresh(menus.insertMenu);
}

void MainForm::insertboomkark_Click() {
    ShowFormBookmark();
}

void MainForm::insertmidkey_Click() {
    ShowFormMidTopicKey();
}

void MainForm::insertexpsec_Click() {
    ShowFormExSection();
}

void MainForm::insertpopup_Click() {
    if (is_javahelp_edition)
        ShowFormJavaPopup();
    else
        ShowFormHTMLPopup();
}

void MainForm::InsertButton_Click() {
    pasteAtSelection(page(), "<BUTTON TITLE=Button>Button!</BUTTON>");
}

// Bound without the element check, so it relies on pasteAtSelection doing nothing when the
// selection yields no text range.
void MainForm::horizline_Click() {
    pasteAtSelection(page(), "<HR>");
}

void MainForm::InsertHTML_Click() {
    // Not while an element is selected: the markup would have nowhere to go.
    if (page().dom().selection().type() == QLatin1String("Control")) return;
    // Made anew for each call, so the box starts empty; it lives on the stack until the modal run
    // returns.
    InsertHTMLDlg dialog(page(), this);
    UserPrompts::instance().ExecModal(dialog);
}
