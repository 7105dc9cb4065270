#pragma once
#include <QDialog>

namespace settings {
class Settings;
}
class QLabel;
class QPushButton;

// The About box: program name, version and notices, two links into the web window,
// and the system-information tool.
class frmAbout : public QDialog {
    Q_OBJECT
  public:
    // appName heads the box and its messages; the links open the web window of parent.
    frmAbout(settings::Settings& settings, const QString& appName, QWidget* parent);

    // Starts the configured system-information program ([Locations] "system info": the
    // program and its arguments, started directly, never through a shell), or says
    // "System Information Is Unavailable At This Time".
    void StartSysInfo();
    void Label1_Click(); // the product's updates page, in the web window (blocking)
    void Label9_Click(); // the product's home page, in the web window (blocking)

    QLabel* Image1 = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelNotice = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

  private:
    settings::Settings& m_settings;
    QString m_appName;
};

// Help > About: shows the box over the main window and waits until it is closed.
void AboutTavrel_Click(settings::Settings& settings, const QString& appName, QWidget& window);
