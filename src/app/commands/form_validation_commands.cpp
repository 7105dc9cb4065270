// The main window's side of the form-level inserts: the Insert Form and knowledgebase dialogs,
// and field validation by the separate validation tool, which reports back through the
// settings file ([Settings] val_comp) while TimerValidate polls.
#include "app/main_form.h"
#include "app/web_window.h"
#include "document/page_document.h"
#include "document/side_copies.h"
#include "forms/insert_form_dialog.h"
#include "forms/knowledgebase_dialog.h"
#include "platform/app_paths.h"
#include "platform/user_prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {
const char* const kValidationQuestion =
    "This feature will allow you to add Javascript-powered field validation to your form. We recommend that "
    "you add all the fields to your form before adding validation. Your page will automatically be saved as "
    "part of the process. Do you want to proceed?";
} // namespace

void MainForm::ShowFormInsForm() {
    ShowFormInsFormDialog(
        page(), settings(), [this](const QString& address) { ShowWebWindow(*this, address, true); }, this);
}

void MainForm::ShowFormSiftwren() {
    ShowFormSiftwrenDialog(
        page(), settings(), [this](const QString& address) { ShowWebWindow(*this, address, true); }, this);
}

void MainForm::formval_Click() {
    if (MsgBox(kValidationQuestion, Msg::YesNo | Msg::Question, APP_NAME) != Msg::Yes) return;
    // The tool works on the file: without the page on disk there is nothing to hand over.
    if (!FileSave_Click() || page().isUnnamed() || !QFileInfo(page().filePath()).isFile()) return;
    settings().set(settings::val_comp, "0");

    QString tool = settings().text(settings::validation_tool).trimmed();
    if (tool.isEmpty()) tool = AppPaths::helperProgram("tarnwillow-validate");
    if (validation.validation_process) {
        // An earlier run still going is no longer waited for.
        validation.validation_process->disconnect(this);
        connect(validation.validation_process, &QProcess::finished, validation.validation_process,
                &QObject::deleteLater);
        validation.validation_process = nullptr;
    }
    auto* proc = new QProcess(this);
    proc->setProgram(tool);
    proc->setArguments({"tw-" + page().filePath()});
    proc->setProcessChannelMode(QProcess::SeparateChannels);
    proc->start();
    if (!proc->waitForStarted(10000)) {
        delete proc;
        MsgBox("The field validation tool could not be started: " + tool + ".", Msg::OKOnly | Msg::Critical,
               APP_NAME);
        return;
    }
    validation.validation_process = proc;
    validation.validation_page = page().filePath();
    connect(proc, &QProcess::finished, this, [this, proc](int code, QProcess::ExitStatus status) {
        proc->deleteLater();
        if (validation.validation_process != proc) return;
        validation.validation_process = nullptr;
        if (status == QProcess::NormalExit && code == 0) return;
        const bool waiting = TimerValidate.isActive() && !validation.validation_page.isEmpty();
        TimerValidate.stop();
        validation.validation_page.clear();
        if (!waiting) return;
        QString line;
        for (const QString& l : QString::fromLocal8Bit(proc->readAllStandardError()).split('\n'))
            if (!l.trimmed().isEmpty()) {
                line = l.trimmed();
                break;
            }
        if (line.isEmpty())
            line = status == QProcess::NormalExit ? "the tool ended with code " + QString::number(code) + "."
                                                  : QStringLiteral("the tool stopped unexpectedly.");
        MsgBox("Field validation was not added: " + line, Msg::OKOnly | Msg::Exclamation, APP_NAME);
    });
    TimerValidate.start();
}

void MainForm::TimerValidate_Timer() {
    // A "1" counts only while a run of ours waits; any page load has ended the wait.
    if (!TimerValidate.isActive() || validation.validation_page.isEmpty()) {
        TimerValidate.stop();
        return;
    }
    bool number = false;
    if (settings().text(settings::val_comp).trimmed().toInt(&number) != 1 || !number) return;
    TimerValidate.stop();
    settings().set(settings::val_comp, "0");
    const QString handed = validation.validation_page;
    validation.validation_page.clear();
    if (page().filePath() != handed) return;
    if (page().isModified() &&
        MsgBox(
            "The page has changed since it was handed to the validation tool. Reload it with the validation? "
            "Changes made since then will be lost.",
            Msg::YesNo | Msg::Question, APP_NAME) != Msg::Yes)
        return;
    // The tool wrote the page itself: a side copy from before would be loaded in its place and
    // its next save would take the validation out again.
    const QString pagePath = SideCopies::withoutSideCopy(handed);
    if (!settings().flag(settings::saveimmed)) SideCopies::remove(pagePath);
    LoadFile(pagePath, true);
}
