#include "app/browser_preview.h"

#include "settings/settings.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
const char* kBrowsers[] = {"MSIE", "Firefox", "Netscape", "Opera", "Other"};
const char* kIcons[] = {"internet-web-browser", "firefox", "internet-web-browser", "opera",
                        "applications-internet"};
} // namespace

FormBrowser::FormBrowser(settings::Settings& settings, const QString& pagePath, const QString& title,
                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_pagePath(pagePath), m_title(title) {
    setObjectName("FormBrowser");
    setWindowTitle("View in Browser(s)");
    setWindowIcon(QIcon());
    auto* frame = new QGroupBox("Double Click to View the Current Page in a Browser", this);
    ListBrowser1 = new QListWidget(frame);
    ListBrowser1->setObjectName("ListBrowser1");
    ListBrowser1->setViewMode(QListView::IconMode);
    ListBrowser1->setIconSize(QSize(32, 32));
    for (int i = 0; i < 5; ++i)
        new QListWidgetItem(QIcon::fromTheme(kIcons[i], QIcon::fromTheme("internet-web-browser")),
                            kBrowsers[i], ListBrowser1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(ListBrowser1);
    auto* set = new QPushButton("Set Browser Location...", this);
    auto* close = new QPushButton("Close", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(set);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(ListBrowser1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ListBrowser1_DblClick(item->text()); });
    connect(set, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = ListBrowser1->currentItem();
        Command2_Click(item && item->isSelected() ? item->text() : QString());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

int FormBrowser::exec() {
    // The real ExecModal runs the window through exec() again: that inner call is the modal loop.
    static bool inModal = false;
    if (inModal) return QDialog::exec();
    const QScopedValueRollback<bool> guard(inModal, true);
    return UserPrompts::instance().ExecModal(*this);
}

QString FormBrowser::defaultProgram(const QString& name) {
    QStringList candidates;
    if (name == "Firefox")
        candidates = {"/usr/bin/firefox", "/usr/bin/firefox-esr"};
    else if (name == "Opera")
        candidates = {"/usr/bin/opera"};
    else if (name == "Other")
        candidates = {"/usr/bin/chromium"};
    for (const QString& c : candidates)
        if (QFileInfo(c).isExecutable()) return c;
    return candidates.isEmpty() ? QString() : candidates.first();
}

bool FormBrowser::startBrowser(const QString& program) {
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable()) return false;
    // The page goes as one argument, whatever blanks it holds.
    Shell::Start(program, {m_pagePath});
    return true;
}

void FormBrowser::ListBrowser1_DblClick(const QString& name) {
    if (startBrowser(m_settings.text(settings::browser(name).withDefault(defaultProgram(name))))) return;
    MsgBox("Cannot locate " + name + ". Please specify the location of this browser.", Msg::OKOnly, m_title);
    Command2_Click(name);
    startBrowser(m_settings.text(settings::browser(name)));
}

void FormBrowser::Command2_Click(const QString& name) {
    if (name.isEmpty()) {
        MsgBox("You must select a browser to set the location for.", Msg::OKOnly, m_title);
        return;
    }
    const QString stored = m_settings.text(settings::browser(name));
    const QString chosen = UserPrompts::instance().OpenFileName("Specify Location of " + name + " Browser",
                                                                stored, "Programs (*)");
    if (chosen.isEmpty()) return;
    if (!m_settings.set(settings::browser(name), chosen))
        MsgBox("The location of " + name + " could not be stored.", Msg::OKOnly | Msg::Exclamation, m_title);
}
