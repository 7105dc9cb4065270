/*
 * Explains the choice between reloading the project and leaving it as it is, and passes a reload
 * on to the callback given at construction. Both buttons close the window, but only the reload
 * button runs the callback. The dialog does not touch the project itself.
 */
#include "help/output/form_workshop_changes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormWorkshopChanges::FormWorkshopChanges(std::function<void()> reload, QWidget* owner)
    : QDialog(owner), m_reload(std::move(reload)) {
    setObjectName(QStringLiteral("FormWorkshopChanges"));
    setWindowTitle(QStringLiteral("Preserve changes made to the project file outside this program"));
    // Only the two title bar buttons are masked out; the other window flags stay as QDialog set
    // them.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* outer = new QVBoxLayout(this);
    // Labels appear from top to bottom in the order of the calls, and the dialog owns them as
    // their parent.
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        outer->addWidget(l);
    };
    label("Label1", QStringLiteral("Important"));
    label("Label2",
          QStringLiteral("If you made any changes to your project outside this program, you must click the "
                         "Reload Project button below to import these changes into Ostrameade. Make sure "
                         "you have saved those changes first!"));
    label("Label3", QStringLiteral("If you made no changes to your project, or if you don't want to keep the "
                                   "changes, then just click the Close button."));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("Reload Project "), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter therefore reloads, while Escape closes without reloading.
    Command1->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Close"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(Command1);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FormWorkshopChanges::Command1_Click() {
    // The reload runs while the window is still open. Calling an empty std::function would throw,
    // hence the test.
    if (m_reload) m_reload();
    accept();
}
