// Tools > Edit Style Sheet: the style sheet the open page links, in the text-file window.
#include "app/main_form.h"
#include "document/page_document.h"
#include "app/text_file_window.h"
#include "help/model/help_project.h"
#include "platform/user_prompts.h"
#include "text/style_sheet.h"

void MainForm::editcssfile_Click() {
    // The style sheet is the one the page links now, not one remembered from another page.
    bool read = false;
    const QString html = page().currentText(&read);
    if (!read) {
        PageDocument::tellUnread("its style sheet is not known");
        return;
    }
    const QString href = LinkedStyleSheet(html);
    if (href.isEmpty()) {
        MsgBox("This page does not link a style sheet.", Msg::OKOnly | Msg::Information, APP_NAME);
        return;
    }
    QString why;
    const QString file = StyleSheetFile(href, page().isUnnamed() ? QString() : page().filePath(), &why);
    if (file.isEmpty()) {
        MsgBox(why, Msg::OKOnly | Msg::Information, APP_NAME);
        return;
    }
    project().cssfile = file;
    FormErrorLog window(project(), page().filePath(), this);
    window.open_flag = 1;
    window.Form_Load();
    UserPrompts::instance().ExecModal(window);
}
