// The page element dialogs, each with its command.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"

#include "dialogs/bookmark_dialog.h"
#include "dialogs/hyperlink_dialog.h"
#include "platform/user_prompts.h"

// Binding only ties each command to its opener. The lambdas run when a command is chosen, so
// nothing is opened here.
void MainForm::bindElementDialogs() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(C::DialogHyperlink, [this] { ShowFormHyperLink(); });
    c.bind(C::DialogBookmark, [this] { ShowFormBookmark(); });
    c.bind(C::DialogMidTopicKeyword, [this] { ShowFormMidTopicKey(); });
    c.bind(C::DialogExpandingSection, [this] { ShowFormExSection(); });
    c.bind(C::DialogHtmlPopup, [this] { ShowFormHTMLPopup(); });
    c.bind(C::DialogJavaPopup, [this] { ShowFormJavaPopup(); });
}

// The context is put together anew for each opening, so the folder shown in the file pane and the
// save setting are those of that moment, not of program start. It is moved into the dialog call
// and must not be used after it. The callback runs on this window.
void MainForm::ShowFormHyperLink() {
    HyperLinkContext context{filePane->Dir1_Path(), ascii_list, settings().flag(settings::saveimmed),
                             &FilePane::ImageListDoc, [this] { AddNavLinkStyles(); }};
    FormHyperLink::Show(page(), std::move(context), this);
}

void MainForm::ShowFormBookmark() {
    FormBookmark::Show(page(), this);
}

// ---- Dialogs of the help side this version does not have yet ----

namespace {
void notInThisVersion(const QString& dialog, const QString& title) {
    MsgBox("The " + dialog + " dialog is not part of this version of the program.",
           Msg::OKOnly | Msg::Information, title);
}
} // namespace

// Shows only the notice, with the given name put into its sentence; the page stays untouched.
void MainForm::ShowElementDialog(const QString& name) {
    notInThisVersion(name, APP_NAME);
}
