/*
 * Puts one unknown word to the user and turns the button pressed into a SpellAnswer.
 * DialogSpellPrompt::ask builds a new dialog for each question, fills it with setQuestion, moves
 * it off the word and runs it modally. The buttons all end in finish, which stores the answer
 * before closing the dialog, so that ask can read it afterwards. EditChangeTo is the one place the
 * replacement is taken from; choosing a suggestion only fills it.
 */
#include "document/spell_dialog.h"

#include "platform/user_prompts.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

SpellDialog::SpellDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SpellDialog");
    setWindowTitle("Spell Check");
    setWindowIcon(QIcon());

    TextContext = new QTextEdit(this);
    TextContext->setObjectName("TextContext");
    TextContext->setReadOnly(true);
    TextContext->setFixedHeight(fontMetrics().lineSpacing() * 4);
    EditChangeTo = new QLineEdit(this);
    EditChangeTo->setObjectName("EditChangeTo");
    ListSuggestions = new QListWidget(this);
    ListSuggestions->setObjectName("ListSuggestions");

    // Qt makes push buttons in a dialog auto-default, so a focused one would take over Enter.
    // Turning that off leaves Enter to the default button that setQuestion picks.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    CommandIgnore = button("CommandIgnore", "&Ignore");
    CommandIgnoreAll = button("CommandIgnoreAll", "I&gnore All");
    CommandAdd = button("CommandAdd", "&Add");
    CommandChange = button("CommandChange", "&Change");
    CommandChangeAll = button("CommandChangeAll", "Change A&ll");
    CommandCancel = button("CommandCancel", "Cancel");

    auto* notIn = new QLabel("&Not in Dictionary:", this);
    notIn->setBuddy(TextContext);
    auto* changeTo = new QLabel("C&hange To:", this);
    changeTo->setBuddy(EditChangeTo);
    auto* suggestions = new QLabel("Suggestio&ns:", this);
    suggestions->setBuddy(ListSuggestions);

    auto* grid = new QGridLayout(this);
    grid->addWidget(notIn, 0, 0, 1, 2);
    grid->addWidget(TextContext, 1, 0, 1, 2);
    auto* top = new QVBoxLayout;
    top->addWidget(CommandIgnore);
    top->addWidget(CommandIgnoreAll);
    top->addWidget(CommandAdd);
    top->addStretch();
    grid->addLayout(top, 1, 2);
    grid->addWidget(changeTo, 2, 0);
    grid->addWidget(EditChangeTo, 2, 1);
    grid->addWidget(suggestions, 3, 0, 1, 2);
    grid->addWidget(ListSuggestions, 4, 0, 1, 2);
    auto* bottom = new QVBoxLayout;
    bottom->addWidget(CommandChange);
    bottom->addWidget(CommandChangeAll);
    bottom->addStretch();
    bottom->addWidget(CommandCancel);
    // Spans rows 2 to 4, with the stretch pushing Cancel down level with the end of the list.
    grid->addLayout(bottom, 2, 2, 3, 1);

    // The item is null when the list is cleared, and the "(no suggestions)" row is disabled;
    // neither may overwrite the text in EditChangeTo.
    connect(ListSuggestions, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && (item->flags() & Qt::ItemIsEnabled)) EditChangeTo->setText(item->text());
    });
    connect(ListSuggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled) finish(SpellAction::Change);
    });
    connect(CommandIgnore, &QPushButton::clicked, this, [this] { finish(SpellAction::Ignore); });
    connect(CommandIgnoreAll, &QPushButton::clicked, this, [this] { finish(SpellAction::IgnoreAll); });
    connect(CommandAdd, &QPushButton::clicked, this, [this] { finish(SpellAction::Add); });
    connect(CommandChange, &QPushButton::clicked, this, [this] { finish(SpellAction::Change); });
    connect(CommandChangeAll, &QPushButton::clicked, this, [this] { finish(SpellAction::ChangeAll); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { finish(SpellAction::Cancel); });
}

void SpellDialog::setQuestion(const SpellQuestion& q) {
    // Back to Cancel, so that closing the window without pressing a button leaves no earlier
    // answer behind.
    m_answer = {};
    m_word = q.word.text;
    const QString& c = q.word.context;
    // Clamped so that a start or length that does not fit the context still gives valid pieces.
    // For "the teh cat" with start 4 and length 3 they are "the ", "teh" and " cat", each escaped
    // on its own so that characters such as < show as text and not as markup.
    const int at = std::clamp(q.word.contextStart, 0, int(c.size()));
    const int len = std::min(int(q.word.text.size()), int(c.size()) - at);
    // The word in red, a lighter one on the dark paper of a dark colour scheme.
    const bool dark = TextContext->palette().color(QPalette::Base).lightness() < 128;
    const QString red = dark ? QStringLiteral("#ff7878") : QStringLiteral("#c00000");
    TextContext->setHtml(c.left(at).toHtmlEscaped() + "<b><font color=\"" + red + "\">" +
                         c.mid(at, len).toHtmlEscaped() + "</font></b>" + c.mid(at + len).toHtmlEscaped());

    ListSuggestions->clear();
    if (q.suggestions.isEmpty()) {
        auto* none = new QListWidgetItem("(no suggestions)", ListSuggestions);
        none->setFlags(Qt::NoItemFlags);
        EditChangeTo->setText(q.word.text);
    } else {
        ListSuggestions->addItems(q.suggestions);
        ListSuggestions->setCurrentRow(0);
        EditChangeTo->setText(q.suggestions.first());
    }
    CommandAdd->setEnabled(q.canAdd);
    const bool suggest = !q.suggestions.isEmpty();
    // Enter accepts the first suggestion when there is one, and otherwise ignores the word, as
    // EditChangeTo then holds just the word itself.
    CommandChange->setDefault(suggest);
    CommandIgnore->setDefault(!suggest);
    (suggest ? static_cast<QWidget*>(ListSuggestions) : static_cast<QWidget*>(EditChangeTo))->setFocus();
}

void SpellDialog::finish(SpellAction action) {
    m_answer.action = action;
    m_answer.replacement = (action == SpellAction::Change || action == SpellAction::ChangeAll)
                               ? EditChangeTo->text()
                               : QString();
    if (action == SpellAction::Cancel)
        reject();
    else
        accept();
}

// Tries below, above, right and left in turn, taking the first with room. QRect's right() and
// bottom() are the last pixel inside, hence the + 1 terms. On a 1000 by 800 screen at 0,0, a 300
// by 200 dialog and a 50 by 20 word at 100,100 give below = 119 + 1 + 8 = 128, so the answer is
// 100,128. With the word at y 700, below would end at 928, so it goes above, at 700 - 8 - 200 =
// 492.
QPoint SpellDialog::placeAvoiding(QSize d, QRect avoid, QRect screen) {
    constexpr int gap = 8;
    const int w = d.width();
    const int h = d.height();
    // The outer max lets the left and top edges win when the dialog is larger than the screen,
    // which keeps its upper left corner in view.
    auto clampX = [&](int x) { return std::max(screen.left(), std::min(x, screen.right() + 1 - w)); };
    auto clampY = [&](int y) { return std::max(screen.top(), std::min(y, screen.bottom() + 1 - h)); };
    if (avoid.isEmpty())
        return {clampX(screen.left() + (screen.width() - w) / 2),
                clampY(screen.top() + (screen.height() - h) / 2)};

    const int below = avoid.bottom() + 1 + gap;
    if (below + h <= screen.bottom() + 1) return {clampX(avoid.left()), below};
    const int above = avoid.top() - gap - h;
    if (above >= screen.top()) return {clampX(avoid.left()), above};
    const int right = avoid.right() + 1 + gap;
    if (right + w <= screen.right() + 1) return {right, clampY(avoid.top())};
    const int left = avoid.left() - gap - w;
    if (left >= screen.left()) return {left, clampY(avoid.top())};
    // No side has room: take the side with the most, even if it overlaps.
    const bool roomBelow = screen.bottom() - avoid.bottom() >= avoid.top() - screen.top();
    return {clampX(avoid.left()), clampY(roomBelow ? below : above)};
}

void SpellDialog::placeAwayFrom(const QRect& word) {
    if (word.isEmpty()) return;
    // The size has to be settled before frameGeometry is read, as the placement depends on it.
    adjustSize();
    // The screen holding the word decides, not the one the dialog would open on; the dialog's own
    // screen serves when the word's centre lies on none.
    QScreen* s = QGuiApplication::screenAt(word.center());
    if (!s) s = screen();
    if (!s) return;
    const QRect frame = frameGeometry();
    const QPoint topLeft = placeAvoiding(frame.size(), word, s->availableGeometry());
    // move() places the frame's corner; keep the frame, not the client area, off the word.
    move(topLeft);
}

SpellAnswer DialogSpellPrompt::ask(const SpellQuestion& question) {
    SpellDialog d(m_parent);
    d.setQuestion(question);
    d.placeAwayFrom(question.wordRect);
    // Closing the window or pressing Escape counts as Cancel, which ends the whole check and not
    // just this question.
    if (UserPrompts::instance().ExecModal(d) != QDialog::Accepted) return {SpellAction::Cancel, {}};
    return d.answer();
}
