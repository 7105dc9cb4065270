/*
 * Backs the colour chooser and the help calls with two function-local statics, the custom colours
 * and the help handler, which are created on first use and shared by all callers.
 */
#include "document/help_context.h"

#include "platform/user_prompts.h"

#include <QColor>
#include <QFileInfo>
#include <QList>

namespace {
QList<QColor>& customColours() {
    static QList<QColor> colours;
    return colours;
}
std::function<void(int)>& helpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

int ChooseAColor(int color, bool* chosen) {
    QList<QColor>& custom = customColours();
    // The last custom colour always offers the colour we start from.
    while (custom.size() < 16)
        custom << QColor(Qt::black);
    // Red is the low byte: 0x00FF8000 gives red 0, green 128 and blue 255. The result is packed
    // the same way.
    const QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    // Needs the list filled to 16 first; the slot is overwritten at each call.
    custom[15] = start;
    QColor picked = start;
    const bool ok = UserPrompts::instance().ChooseColor(picked, custom);
    if (chosen) *chosen = ok;
    if (!ok) return color;
    return picked.red() | (picked.green() << 8) | (picked.blue() << 16);
}

void HTMLHelpContext(int ID) {
    if (helpHandler()) helpHandler()(ID);
}

void SetHelpContextHandler(std::function<void(int)> handler) {
    helpHandler() = std::move(handler);
}

QString HelpPagePath(const QString& mainDir, int ID) {
    const QString page = mainDir + "help/" + QString::number(ID) + ".htm";
    return QFileInfo::exists(page) ? page : mainDir + "help/index.htm";
}
