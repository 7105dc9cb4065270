#pragma once
// The window that shows what a help tool writes into its log while it runs, and offers to view
// the built help once the output has settled.
#include "help/output/capture_follow.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class HelpToolRun;
class QPlainTextEdit;
class QPushButton;

class FormCaptureOutput : public QDialog {
    Q_OBJECT
  public:
    // Follows capture_file under the caption; `run` is the tool when the program holds it (what
    // it prints shows under the log, and its exit status when it is not 0). viewHelp runs for
    // "&View Help File".
    FormCaptureOutput(const QString& capture_file, const QString& capture_output_title, HelpToolRun* run,
                      std::function<void()> viewHelp, QWidget* owner = nullptr);

    // The start text.
    static QString StartText() { return QStringLiteral("Building Full Text Search Database..."); }

    QPlainTextEdit* Rich1 = nullptr;
    QPushButton* OKButton = nullptr;      // "Close"
    QPushButton* CommandView = nullptr;   // "&View Help File"
    QPushButton* CommandCancel = nullptr; // "Cancel": ends the tool
    QTimer Timer1;

    const CaptureFollow& follow() const { return m_follow; }
    void Timer1_Timer();
    void CommandView_Click();
    void CommandCancel_Click();

  protected:
    void done(int result) override;

  private:
    void showText();

    QString m_file;
    HelpToolRun* m_run = nullptr;
    std::function<void()> m_viewHelp;
    CaptureFollow m_follow;
};
