#pragma once
// F1: the program's help for the window or panel that has the focus. A window's Help button
// knows its topic (some change it with what the window shows), so F1 presses it; a window
// without one, or the main window, which has several panels, opens the help it names, or the
// help contents.
#include <QObject>

class QWidget;

class HelpKey : public QObject {
    Q_OBJECT
  public:
    // contentsID: the topic of a window that names none and has no Help button.
    HelpKey(int contentsID, QObject* parent = nullptr);

    // Marks a window or panel with its own help topic.
    static void SetHelpContext(QWidget* w, int ID);
    // Marks a panel whose Help button F1 presses while the focus is inside it.
    static void SetHelpScope(QWidget* w);

    // Opens the help for the focus at `focus`.
    void ShowHelpFor(QWidget* focus) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    int m_contentsID;
};
