// The page element dialogs.
#include "app/main_form.h"
#include "app/file_pane.h"

#include "dialogs/bookmark_dialog.h"
#include "dialogs/hyperlink_dialog.h"
#include "platform/user_prompts.h"

void MainForm::ShowElementDialog(const QString& name) {
    if (name == "FormHyperLink") {
        HyperLinkContext context{filePane->Dir1_Path(), ascii_list, settings().flag(settings::saveimmed),
                                 &FilePane::ImageListDoc, [this] { AddNavLinkStyles(); }};
        FormHyperLink::Show(page(), std::move(context), this);
        return;
    }
    if (name == "FormBookmark") {
        FormBookmark::Show(page(), this);
        return;
    }
    MsgBox("The " + name + " dialog is not part of this version of the program.",
           Msg::OKOnly | Msg::Information, APP_NAME);
}
