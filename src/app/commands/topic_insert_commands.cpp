// The topic insert dialogs, opened from the window.
#include "app/main_form.h"
#include "document/page_document.h"

#include "help/files/project_settings_file.h"
#include "help/inserts/form_ex_section.h"
#include "help/inserts/form_html_popup.h"
#include "help/inserts/form_replace_topic.h"
#include "help/model/help_project.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

void MainForm::ShowFormExSection() {
    ExSectionContext context;
    context.proj_path = project().proj_path;
    context.projSettings = ProjectSettings(project().proj);
    context.templateDirs = {AppPaths::dataDir() + "Templates", Template_Dir};
    FormExSection dialog(page(), context, this);
    dialog.Form_Load();
    UserPrompts::instance().ExecModal(dialog);
    page().focusView();
}

void MainForm::ShowFormHTMLPopup() {
    FormHTMLPopup dialog(page(), {}, this);
    dialog.Form_Load();
    UserPrompts::instance().ExecModal(dialog);
    page().focusView();
}

void MainForm::ShowReplaceTopic() {
    ReplaceTopicContext context;
    context.replace_topic_option = &replace_topic_option;
    context.is_javahelp_edition = is_javahelp_edition;
    FormReplaceTopic dialog(page(), context, this);
    dialog.called_from = 0;
    dialog.Form_Load();
    UserPrompts::instance().ExecModal(dialog);
}
