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

OkCancelButtons MakeOkCancelButtons(QWidget* parent, const OkCancelSpec& spec) {
    OkCancelButtons b;
    b.ok = button(parent, QStringLiteral("OK"), spec.okName);
    if (spec.okDefault) b.ok->setDefault(true);
    b.cancel = button(parent, QStringLiteral("Cancel"), spec.cancelName);
    if (spec.helpName) b.help = button(parent, QString::fromUtf8(spec.helpCaption), spec.helpName);
    if (!spec.othersAutoDefault) {
        for (QPushButton* other : {b.cancel, b.help})
            if (other) other->setAutoDefault(false);
    }
    const bool column = spec.align & Qt::AlignTop;
    b.layout = column ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    if (spec.align & Qt::AlignRight) b.layout->addStretch();
    for (QPushButton* each : {b.ok, b.cancel, b.help})
        if (each) b.layout->addWidget(each);
    if (!(spec.align & Qt::AlignRight)) b.layout->addStretch();
    return b;
}
