#include "help/navigation/see_also_dialog.h"

#include "help/navigation/keyword_lists.h"
#include "help/model/help_project.h"
#include "platform/user_prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormSeeAlso::FormSeeAlso(HelpProject& project, std::function<void()> filed, std::function<QString()> title,
                         QWidget* parent)
    : QDialog(parent), m_project(project), m_filed(std::move(filed)), m_title(std::move(title)) {
    setObjectName("FormSeeAlso");
    setWindowTitle("Add \"See Also\" Index Keyword");
    auto* grid = new QGridLayout(this);
    const auto step = [this, grid](int row, const char* number, const QString& text) {
        grid->addWidget(new QLabel(number, this), row, 0, Qt::AlignTop);
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        grid->addWidget(label, row, 1, 1, 2);
    };
    step(0, "1.",
         "In the Index pane on the left, select the target keyword that you want to make a \"see also\" "
         "reference to.");
    step(1, "2.", "Enter the new keyword (which will jump to the selected keyword) below:");
    auto* keyLabel = new QLabel("New &Keyword", this);
    EditMainKey = new QLineEdit(this);
    EditMainKey->setObjectName("EditMainKey");
    keyLabel->setBuddy(EditMainKey);
    grid->addWidget(keyLabel, 2, 1);
    grid->addWidget(EditMainKey, 2, 2);
    grid->addWidget(new QLabel("3.", this), 3, 0);
    Command1 = new QPushButton("Add to Index", this);
    Command1->setObjectName("Command1");
    grid->addWidget(Command1, 3, 1);
    CancelButton = new QPushButton("Close", this);
    CancelButton->setObjectName("CancelButton");
    grid->addWidget(CancelButton, 3, 2, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void FormSeeAlso::Command1_Click() {
    const QString title = m_title ? m_title() : QString();
    switch (keywords::AddSeeAlso(m_project, EditMainKey->text())) {
    case keywords::SeeAlsoResult::NoSelection:
        MsgBox("You must select an index entry in the index pane.", Msg::OKOnly, title);
        return;
    case keywords::SeeAlsoResult::EmptyKeyword:
        // An empty keyword would make an entry nobody can find.
        MsgBox("You must enter a new keyword.", Msg::OKOnly, title);
        return;
    case keywords::SeeAlsoResult::AlreadyThere:
        MsgBox("This keyword is already in the index.", Msg::OKOnly, title);
        return;
    case keywords::SeeAlsoResult::Added:
        if (m_filed) m_filed();
        return;
    }
}

void FormSeeAlso::CancelButton_Click() {
    close();
}
