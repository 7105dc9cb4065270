// The Insert Bookmark dialog.
#include "dialogs/bookmark_dialog.h"

#include "dialogs/link_address.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kHelpContext = 5029;
}

// Holds the page by reference without owning it, so the page must outlive the dialog.
FormBookmark::FormBookmark(PageDocument& page, QWidget* parent) : QDialog(parent), m_page(page) {
    setObjectName("FormBookmark");
    setWindowTitle("Insert Bookmark");
    setWindowIcon(QIcon());

    EditBookmark = new QLineEdit(this);
    EditBookmark->setObjectName("EditBookmark");
    EditBookmark->setMinimumWidth(220);
    auto* label = new QLabel("Bookmark Name", this);
    label->setBuddy(EditBookmark);
    OkCmd = new QPushButton("OK", this);
    OkCmd->setObjectName("OkCmd");
    OkCmd->setDefault(true);
    // The field starts empty and has sent no textChanged yet, so the first state is set by hand;
    // EditBookmark_Change takes over from the first edit.
    OkCmd->setEnabled(false);
    CancelCmd = new QPushButton("Cancel", this);
    CancelCmd->setObjectName("CancelCmd");
    CommandHelp = new QPushButton("Help", this);
    CommandHelp->setObjectName("CommandHelp");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(EditBookmark, 1, 0);
    grid->addWidget(OkCmd, 0, 1);
    grid->addWidget(CancelCmd, 1, 1);
    grid->addWidget(CommandHelp, 2, 1);
    grid->setRowStretch(3, 1);

    connect(EditBookmark, &QLineEdit::textChanged, this, [this] { EditBookmark_Change(); });
    connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
}

void FormBookmark::Show(PageDocument& page, QWidget* parent) {
    FormBookmark dialog(page, parent);
    UserPrompts::instance().ExecModal(dialog);
    // Runs after OK and Cancel alike, so typing continues in the page either way.
    page.focusView();
}

void FormBookmark::EditBookmark_Change() {
    // A blank name would make an anchor nothing can link to.
    OkCmd->setEnabled(linkaddress::IsValidAnchorName(EditBookmark->text()));
}

void FormBookmark::OkCmd_Click() {
    // The disabled button already blocks a bad name for clicks, but this method is public and can
    // be called directly, so the name is tested again before it becomes markup.
    if (!linkaddress::IsValidAnchorName(EditBookmark->text())) return;
    // Must come before the selection is read, so that the range is not taken while the page is
    // still busy.
    m_page.waitWhileBusy();
    // A selected picture or table has no text range: nothing goes in then.
    TextRange range = m_page.dom().selection().createRange();
    if (!range.isNull()) range.pasteHTML(linkaddress::AnchorMarkup(EditBookmark->text()));
    // The dialog closes as accepted even when there was no text range and nothing was inserted, so
    // the result does not prove that an anchor exists.
    accept();
}

void FormBookmark::CancelCmd_Click() {
    reject();
}

void FormBookmark::CommandHelp_Click() {
    HTMLHelpContext(kHelpContext);
}
