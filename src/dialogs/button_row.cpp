/*
 * Creates the buttons as children of the given widget and arranges them in a layout that has no
 * parent yet, which the caller must place in its own.
 */
#include "dialogs/button_row.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {
QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    if (name) b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

OkCancelButtons MakeOkCancelButtons(QWidget* parent, const OkCancelOptions& options) {
    OkCancelButtons b;
    b.ok = button(parent, QStringLiteral("OK"), options.okName);
    if (options.okDefault) b.ok->setDefault(true);
    b.cancel = button(parent, QStringLiteral("Cancel"), options.cancelName);
    if (options.helpName) b.help = button(parent, QString::fromUtf8(options.helpCaption), options.helpName);
    if (!options.othersAutoDefault) {
        // In a QDialog push buttons are auto-default: one that takes the focus would become the
        // button Enter presses.
        for (QPushButton* other : {b.cancel, b.help})
            if (other) other->setAutoDefault(false);
    }
    // AlignTop decides only the direction; combined with AlignRight it gives a column with the
    // free space above.
    const bool column = options.align & Qt::AlignTop;
    b.layout = column ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    if (options.align & Qt::AlignRight) b.layout->addStretch();
    for (QPushButton* each : {b.ok, b.cancel, b.help})
        if (each) b.layout->addWidget(each);
    if (!(options.align & Qt::AlignRight)) b.layout->addStretch();
    return b;
}
