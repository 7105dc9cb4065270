// Help menu.
#include "app/about_box.h"
#include "app/main_form.h"
#include "app/web_window.h"

#include <QAction>
#include <QMenu>

void MainForm::buildHelpMenu() {
    auto item = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = helpMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item("helpcontents", "&Help Topics...", [this] { helpcontents_Click(); });
    helpMenu->addSeparator();
    for (const auto& [name, caption] : {std::pair{"checkforupdates", "Check for &Updates (online)..."},
                                        {"twhome", "Tarnwillow Home Page (online)..."},
                                        {"pgtemp", "Templates and Tools (online)..."}}) {
        const QString control = name;
        item(name, caption, [this, control] { OpenWebWindow(*this, control); });
    }
    helpMenu->addSeparator();
    item("about", "&About Tarnwillow...", [this] { AboutTavrel_Click(*this); });
}
