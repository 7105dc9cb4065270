// Colours chosen by the user, and the program's own help pages.
#include "app/main_form.h"
#include "app/web_window.h"
#include "platform/user_prompts.h"

#include <QFileInfo>
#include <QUrl>

int MainForm::ChooseAColor(int color) {
    // The last custom colour always offers the colour we start from.
    while (custom_colors.size() < 16)
        custom_colors << QColor(Qt::black);
    const QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    custom_colors[15] = start;
    QColor chosen = start;
    if (!UserPrompts::instance().ChooseColor(chosen, custom_colors)) return color;
    return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

QString MainForm::helpPage(int ID) const {
    const QString page = main_dir + "help/" + QString::number(ID) + ".htm";
    return QFileInfo::exists(page) ? page : main_dir + "help/index.htm";
}

void MainForm::HTMLHelpContext(int ID) {
    web_url = QUrl::fromLocalFile(helpPage(ID)).toString();
    ShowWebWindow(*this, false);
}
