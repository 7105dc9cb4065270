// The help side's hidden toolbar keys, the printed-document panel and the small operations of
// the help panels: program help by context, moving a contents entry up, the context-help editor.
#include "app/main_form.h"
#include "app/pane_wiring.h"
#include "document/page_document.h"
#include "app/user_guide.h"
#include "app/web_window.h"
#include "document/help_context.h"
#include "help/files/javahelp_files.h"
#include "help/files/outline_file.h"
#include "help/navigation/project_views.h"
#include "help/output/outline_pane.h"
#include "help/output/printed_document.h"
#include "help/output/tool_commands.h"
#include "help/project/form_project_settings.h"
#include "help/model/help_project.h"
#include "help/project/page_properties_panel.h"
#include "platform/app_paths.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"
#include "platform/web_browser.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// Wires the help project's tool commands, builds the printed-document panel and carries out what
// the panel's buttons ask for. bindHelpProjectCommands has to run before GeneratePrintedDoc, which
// reads the two check boxes created here. A printed document passes through an offered save, the
// writing, a report of pages left out, and then either the word processor or a web window. The
// word processor's path travels through the settings: Command2_Click stores it and
// GeneratePrintedDoc reads it. The contents and outline operations change the open project's data,
// not the panel's widgets.
void MainForm::bindHelpProjectCommands() {
    using C = CommandId;
    CommandTable& c = commands();
    c.bind(C::ToolNewProject, [this] { FileNewProject_Click(); });
    c.bind(C::ToolProjectSettings, [this] { ShowProjectSettings(); });
    c.bind(C::ToolHelpHelp, [this] { OpenUserGuide(*this, [this] { OpenProjectSettings(); }); });
    c.bind(C::ToolGoForward, [this] { WebBrowser1->GoForward(); });

    // The printed-document panel belongs to help projects; the page editor keeps it hidden.
    PictureDocEdit = new QWidget(this);
    PictureDocEdit->setObjectName(QStringLiteral("PictureDocEdit"));
    auto* column = new QVBoxLayout(PictureDocEdit);
    column->addWidget(
        new QLabel(QStringLiteral("1      2      3      4      5      6      7      8    <--  Heading Level"),
                   PictureDocEdit));
    // The pane has to exist before the row of check boxes is filled, because it supplies the first
    // box of that row itself.
    outlinePane = InstallOutlinePane(*this, PictureDocEdit);
    column->addWidget(outlinePane->view());
    auto* boxes = new QHBoxLayout;
    column->addLayout(boxes);
    const auto box = [&](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, PictureDocEdit);
        b->setObjectName(QString::fromLatin1(name));
        boxes->addWidget(b);
        return b;
    };
    boxes->addWidget(outlinePane->bookBox());
    CheckRemoveLinks = box("CheckRemoveLinks", QStringLiteral("Remove Hyperlinks from Printed Document"));
    CheckDoWord = box("CheckDoWord", QStringLiteral("Continue Processing with a Word Processor "));
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    // Each button is connected to a member function without arguments, so a new button needs only
    // one more call below and a handler of that shape.
    const auto button = [&](const char* name, const QString& caption, void (MainForm::*handler)()) {
        auto* b = new QPushButton(caption, PictureDocEdit);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button("CommandGenDoc", QStringLiteral("Generate Printed Document"), &MainForm::CommandGenDoc_Click);
    button("ButtonImportTOC", QStringLiteral("Import Table of Contents"), &MainForm::ButtonImportTOC_Click);
    button("Command2", QStringLiteral("Word Processor Options..."), &MainForm::Command2_Click);
    button("CommandDocHelp", QStringLiteral("Help"), &MainForm::CommandDocHelp_Click);
    PictureDocEdit->hide();
}

void MainForm::Command2_Click() {
    // Pending edits of the open page's panel go into the page first.
    if (page().propertiesEdited()) pageProperties->save();
    // The stored path is passed to the file prompt. A cancelled prompt gives an empty string,
    // which leaves the earlier choice in place.
    const QString chosen = UserPrompts::instance().OpenFileName(QStringLiteral("Word Processor"),
                                                                settings().text(settings::word_processor),
                                                                QStringLiteral("Programs (*)"));
    if (!chosen.isEmpty()) settings().set(settings::word_processor, chosen);
}

void MainForm::CommandDocHelp_Click() {
    HTMLHelpContext(8001);
}

void MainForm::CommandHelp_Click() {
    HTMLHelpContext(5006);
}

void MainForm::CommandIconList_Click() {
    HTMLHelpContext(5048);
}

void MainForm::CommandGenDoc_Click() {
    GeneratePrintedDoc();
}

void MainForm::ButtonImportTOC_Click() {
    // Enter keeps the outline: only Yes replaces it.
    if (MsgBox(
            QStringLiteral("Warning: This will replace your current outline with one based on the table of "
                           "contents. Do you want to continue?"),
            Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2, APP_NAME) != Msg::Yes)
        return;
    ImportJavaTOCToDoc();
}

// Writes the document, tells the user the outcome, then opens it in exactly one place. A failed
// write ends the method before the stored path of the last printed document is touched.
void MainForm::GeneratePrintedDoc() {
    HelpProject& p = project();
    // Either an edited page or a modified project brings up the question. Answering No skips the
    // save and still generates the document.
    if ((page().projectChanged() || p.isModified()) &&
        MsgBox(QStringLiteral(
                   "Do you want to save your project before generating a printed document? (Recommended)"),
               Msg::YesNo, APP_NAME) == Msg::Yes)
        FileSave_Click();
    const printed::Result r = printed::WritePrintedDoc(
        p, CheckRemoveLinks->isChecked(), [](const QString& topic, const QString& reason) {
            // Topics the writer reports a problem with go to the error log with their reason, so
            // the user is not stopped by a message for each one.
            AppPaths::writeErrorLog(QStringLiteral("MainForm"), QStringLiteral("GeneratePrintedDoc"), 0,
                                    topic + QStringLiteral(": ") + reason);
        });
    if (!r.ok) {
        MsgBox(r.message, Msg::OKOnly | Msg::Exclamation, APP_NAME);
        return;
    }
    // Pages left out do not count as a failure: the document exists, so the method names them and
    // carries on.
    if (!r.leftOut.isEmpty())
        MsgBox(QStringLiteral("These pages lie outside the project folder and were left out of the printed "
                              "document:\r\n\r\n") +
                   r.leftOut.join(QStringLiteral("\r\n")),
               Msg::OKOnly | Msg::Exclamation, APP_NAME);
    // Stays false unless the box is ticked and the user confirms with OK. Cancel turns down only
    // the word processor; the document is still shown in a web window.
    bool handOff = false;
    if (CheckDoWord->isChecked()) {
        handOff = MsgBox(QStringLiteral("Document completed: ") + r.path +
                             QStringLiteral(
                                 "\r\n\r\nThe document will now be opened in your word processor.\r\n\r\n"
                                 "If you do not wish to continue processing with your word processor, "
                                 "please click Cancel."),
                         Msg::OKCancel, APP_NAME) == Msg::OK;
    } else {
        MsgBox(QStringLiteral("Document completed: ") + r.path +
                   QStringLiteral(
                       " This is a single HTML file which has been formatted for printing. You can also "
                       "import it into other applications and/or convert it to other formats."),
               Msg::OKOnly, APP_NAME);
    }
    settings().set(settings::printed, r.path);
    QString program = settings().text(settings::word_processor);
    // The fallback applies only when no word processor is set and this program can be run. It is
    // used for this one document and is not written to the settings.
    if (program.isEmpty() && QFileInfo(QStringLiteral("/usr/bin/lowriter")).isExecutable())
        program = QStringLiteral("/usr/bin/lowriter");
    // Both conditions are needed: with OK pressed but no program found, the document falls through
    // to the web window instead of going unseen.
    if (handOff && !program.isEmpty()) {
        Shell::Start(program, {r.path});
        return;
    }
    // The document sits in a sub-folder; it gets the project's pictures as a browser would.
    ShowWebWindow(*this, r.path, false);
}

// The leading :: selects the free function. Without it the name would find this member, which
// takes no argument.
void MainForm::ImportJavaTOCToDoc() {
    // The import follows the open project's kind, as its contents file does.
    if (project().help_mode == 1)
        ::ImportJavaTOCToDoc(project());
    else
        outline::ImportContentsToDoc(project());
}

// With no editor set, nothing happens. With no context-help files in the project the editor starts
// empty; otherwise it gets the text file found for them, and an empty answer starts nothing.
void MainForm::OpenContextHelpEditor() {
    const QString editor = settings().text(settings::context_help_editor);
    if (editor.isEmpty()) return;
    if (project().whats_files.isEmpty()) {
        Shell::Start(editor, {});
        return;
    }
    const QString file = ContextHelpTextFile(project().whats_files, project().proj_path);
    if (!file.isEmpty()) Shell::Start(editor, {helptools::FileArgument(file)});
}

// Moves the selected entry by adding a copy before an anchor and removing the old node. The anchor
// is the previous sibling, or the parent for a first child. With A, B, C at one level, moving B
// gives B, A, C; moving A's first child a1 places it before A, one level higher.
void MainForm::MoveContentsNodeUp() {
    ContentsTree& tree = project().contents;
    ContentsTree::Node* node = tree.selected();
    if (!node) return;
    ContentsTree::Node* anchor = node->previous();
    if (!anchor) anchor = node->parent();
    if (!anchor) return; // the first entry of the top level stays where it is
    ContentsTree::Node* moved = tree.add(anchor, ContentsTree::Relation::Previous, node->value);
    // The sub-nodes go with it, in their order.
    while (node->childCount() > 0)
        tree.setParent(node->child(0), moved);
    // Removed only after the loop has emptied it, so no sub-node can be lost with it. The node
    // pointer must not be used after this line.
    tree.remove(node);
    // Selecting the new node lets a repeated command carry the same entry further up.
    tree.setSelected(moved);
}
