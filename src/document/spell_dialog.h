#pragma once
#include "document/spell_check.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// The spelling dialog: the unknown word in its context, the suggestions and the answers.
class SpellDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SpellDialog(QWidget* parent = nullptr);

    void setQuestion(const SpellQuestion& question);
    // What the user chose (Cancel until a button was pressed).
    SpellAnswer answer() const { return m_answer; }

    // Where a dialog of the given size goes on the screen so that it does not cover
    // `avoid`: below it, else above, else beside it; always inside `screen`.
    static QPoint placeAvoiding(QSize dialog, QRect avoid, QRect screen);
    // Moves the dialog away from the word (no move when the word's place is unknown).
    void placeAwayFrom(const QRect& word);

    QTextEdit* TextContext = nullptr;
    QLineEdit* EditChangeTo = nullptr;
    QListWidget* ListSuggestions = nullptr;
    QPushButton* CommandIgnore = nullptr;
    QPushButton* CommandIgnoreAll = nullptr;
    QPushButton* CommandAdd = nullptr;
    QPushButton* CommandChange = nullptr;
    QPushButton* CommandChangeAll = nullptr;
    QPushButton* CommandCancel = nullptr;

  private:
    void finish(SpellAction action);
    SpellAnswer m_answer;
    QString m_word;
};

// Asks through SpellDialog, shown modally over parent.
class DialogSpellPrompt : public SpellPrompt {
  public:
    explicit DialogSpellPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    SpellAnswer ask(const SpellQuestion& question) override;

  private:
    QWidget* m_parent;
};
