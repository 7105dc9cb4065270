#include "dialogs/new_folder_dialog.h"

#include "dialogs/button_row.h"
#include "platform/app_paths.h"
#include "platform/file_name.h"
#include "settings/file_list.h"
#include "text/path_functions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FormNewFolder::FormNewFolder(QWidget* owner, const QString& folder, std::function<bool(const QString&)> enter)
    : QDialog(owner), m_folder(folder), m_enter(std::move(enter)) {
    setObjectName("FormNewFolder");
    setWindowTitle("Create New Folder");
    setWindowIcon(QIcon());
    auto* label = new QLabel("Folder Name", this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    label->setBuddy(Text1);
    const OkCancelButtons buttons = MakeOkCancelButtons(this);
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Text1);
    layout->addLayout(buttons.layout);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FormNewFolder::OKButton_Click() {
    auto logFailure = [](int number, const QString& text) {
        AppPaths::writeErrorLog("FormNewFolder", "OKButton_Click:", number, text);
    };
    const QString path = JoinPath(m_folder, Text1->text());
    bool logged = false;
    // A folder that is already there is simply entered. By the bytes of the name: the folder
    // it goes in may have a name that is not valid UTF-8.
    if (::mkdir(filename::ToBytes(path).constData(), 0777) != 0 && errno != EEXIST) {
        logFailure(errno, QString::fromLocal8Bit(std::strerror(errno)));
        logged = true;
    }
    if (filename::TypeOf(path) != filename::Type::Folder) {
        if (!logged) logFailure(ENOTDIR, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    } else if (m_enter && !m_enter(path) && !logged) {
        logFailure(ENOENT, "Cannot enter " + filename::Shown(path));
    }
    accept();
}
