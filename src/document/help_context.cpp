// The program's own help pages.
#include "app/main_form.h"

#include "platform/web_browser.h"

#include <QFileInfo>

void MainForm::HTMLHelpContext(int ID) {
    QString page = main_dir + "help/" + QString::number(ID) + ".htm";
    if (!QFileInfo::exists(page)) page = main_dir + "help/index.htm";
    auto* w = new WebBrowser();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(APP_NAME + " Help");
    w->resize(800, 600);
    w->Navigate(page);
    w->show();
}
