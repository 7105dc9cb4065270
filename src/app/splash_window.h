#pragma once
#include <QDialog>
#include <QTimer>

class QLabel;

// The window shown while the program starts: closes itself after 1.5 s or at a key.
class frmSplash : public QDialog {
    Q_OBJECT
  public:
    // commandLine decides whether the picture is shown (not when it holds "html").
    explicit frmSplash(const QString& commandLine, QWidget* parent = nullptr);
    bool pictureShown() const;
    QLabel* Image1 = nullptr;
    QTimer Timer1;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent*) override {}
};
