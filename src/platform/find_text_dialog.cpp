#include "platform/find_text_dialog.h"

#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindTextDialog::FindTextDialog(Finder finder, QWidget* parent)
    : QDialog(parent), m_finder(std::move(finder)) {
    setWindowTitle(QStringLiteral("Find"));
    m_find = new QLineEdit(this);
    m_whole = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_case = new QCheckBox(QStringLiteral("Match &case"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    m_down->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(m_up);
    dirLayout->addWidget(m_down);

    m_next = new QPushButton(QStringLiteral("&Find Next"), this);
    m_next->setDefault(true);
    m_next->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_find); // the "&" marks Alt+N, not a character to show
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_find, 0, 1);
    grid->addWidget(m_next, 0, 2);
    grid->addWidget(m_whole, 1, 0, 1, 2);
    grid->addWidget(cancel, 1, 2);
    grid->addWidget(m_case, 2, 0);
    grid->addWidget(direction, 2, 1);

    connect(m_find, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_next->setEnabled(!t.isEmpty()); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (!findNext()) MsgBox(QStringLiteral("Finished searching the document"), Msg::OKOnly);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

bool FindTextDialog::findNext() {
    const QString text = m_find->text();
    if (text.isEmpty() || !m_finder) return false;
    return m_finder(text, m_down->isChecked(), m_whole->isChecked(), m_case->isChecked());
}
