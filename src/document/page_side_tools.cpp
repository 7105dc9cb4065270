// Page side tools: external editor switch, Page Properties buttons, style sheet editor and
// template copies.
#include "document/page_side_tools.h"

#include "app/main_form.h"
#include "app/settings_dialog.h"
#include "app/text_file_window.h"
#include "document/markup_text.h"
#include "document/path_functions.h"
#include "document/style_sheet.h"
#include "document/tag_value.h"
#include "platform/app_paths.h"
#include "platform/dhtml_edit.h"
#include "platform/shell.h"
#include "platform/source_editor.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {
// Keeps the side tools at the foot of the Page Properties panel as it is resized.
class FootKeeper : public QObject {
  public:
    FootKeeper(QWidget* panel, QWidget* foot) : QObject(foot), m_panel(panel), m_foot(foot) {
        panel->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) place();
        return false;
    }

  private:
    void place() {
        const int h = m_foot->sizeHint().height();
        m_foot->setGeometry(0, std::max(0, m_panel->height() - h), m_panel->width(), h);
    }
    QWidget* m_panel;
    QWidget* m_foot;
};
} // namespace

void CreatePageSideTools(MainForm& form) {
    form.PageSideTools = new QWidget(form.PictureProperties);
    form.PageSideTools->setObjectName("PageSideTools");
    form.CheckUseExtEd = new QCheckBox("Use External HTML Editor", form.PageSideTools);
    form.CheckUseExtEd->setObjectName("CheckUseExtEd");
    form.Command3 = new QPushButton("Set Page Background...", form.PageSideTools);
    form.Command3->setObjectName("Command3");
    form.Command4 = new QPushButton("Edit...", form.PageSideTools);
    form.Command4->setObjectName("Command4");
    form.Command4->setToolTip("Edit the page's style sheet");
    auto* row = new QHBoxLayout(form.PageSideTools);
    row->addWidget(form.CheckUseExtEd);
    row->addStretch();
    row->addWidget(form.Command3);
    row->addWidget(form.Command4);
    new FootKeeper(form.PictureProperties, form.PageSideTools);
    // Every change of the box runs the switch, also the one the switch itself makes.
    QObject::connect(form.CheckUseExtEd, &QCheckBox::toggled, &form, [&form] { form.CheckUseExtEd_Click(); });
    QObject::connect(form.Command3, &QPushButton::clicked, &form, [&form] { form.Command3_Click(); });
    QObject::connect(form.Command4, &QPushButton::clicked, &form, [&form] { form.Command4_Click(); });
}

// ---- MainForm procedures ----

void MainForm::SetupPageSideTools() {
    Source1->ApplyColours();
    const QSignalBlocker block(CheckUseExtEd);
    CheckUseExtEd->setChecked(use_ext_editor);
    Command3->setEnabled(!use_ext_editor);
    // The external editor owns the page's text, its title included.
    EditTitle->setEnabled(!use_ext_editor);
}

void MainForm::CheckUseExtEd_Click() {
    if (CheckUseExtEd->isChecked()) {
        use_ext_editor = true;
        if (ext_editor.isEmpty()) {
            MsgBox("You must specify the location of an HTML editor.", Msg::OKOnly, APP_NAME);
            FormSettings settings(*this);
            UserPrompts::instance().ExecModal(settings);
            if (ext_editor.isEmpty()) {
                use_ext_editor = false;
                CheckUseExtEd->setChecked(false); // runs the switch-off as a change of its own
                return;
            }
        }
        // The external editor gets the page as it stands on disk.
        if (!page().isUnnamed() && AskSaveChanges() != 2) Shell::Start(ext_editor, {page().main_path});
    } else {
        use_ext_editor = false;
        if (!page().isUnnamed()) {
            page().new_main_path = page().main_path;
            LoadFile();
        }
    }
    settings().setFlag(settings::useexted, use_ext_editor);
}

void MainForm::Command3_Click() {
    ShowFormBackground();
}

void MainForm::Command4_Click() {
    editcssfile_Click();
}

void MainForm::mnuomsettings_Click() {
    FormSettings settings(*this);
    UserPrompts::instance().ExecModal(settings);
}

void MainForm::editcssfile_Click() {
    // The style sheet is the one the page links now, not one remembered from another page.
    const QString html = page().currentText();
    const QString href = LinkedStyleSheet(html);
    if (href.isEmpty()) {
        MsgBox("This page does not link a style sheet.", Msg::OKOnly | Msg::Information, APP_NAME);
        return;
    }
    QString why;
    const QString file = StyleSheetFile(href, page().isUnnamed() ? QString() : page().main_path, &why);
    if (file.isEmpty()) {
        MsgBox(why, Msg::OKOnly | Msg::Information, APP_NAME);
        return;
    }
    project().cssfile = file;
    FormErrorLog window(*this);
    window.open_flag = 1;
    window.Form_Load();
    UserPrompts::instance().ExecModal(window);
}

void MainForm::saveastemplate_Click() {
    // Templates the user makes go to the user's own templates folder.
    const QString folder = AppPaths::dataDir() + "Templates";
    QDir().mkpath(folder);
    const QString proposed =
        folder + '/' + (page().isUnnamed() ? QString() : QFileInfo(page().main_path).fileName());
    QString path =
        UserPrompts::instance().SaveFileName("Save Copy as Template", proposed, "HTML Files (*.htm*)");
    if (path.isEmpty()) return;
    if (!QFileInfo(path).fileName().contains('.')) path += ".htm";
    // Edits typed in the source view or the Page Properties panel go into the copy, and stay
    // unsaved in the page.
    if (page().TopicPropDirty) SaveTopicProperties();
    if (currentView() == View::Source) CommitSourceView();
    const bool written = SaveHTML(path);
    if (written) MsgBox("A copy of this page has been saved to " + path, Msg::OKOnly, APP_NAME);
}
