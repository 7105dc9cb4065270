/*
 * Shows a splash window, centred on the primary screen, that closes itself with accept() after 1.5
 * seconds or sooner at a key press. The constructor starts the timer, so the time runs from
 * construction, not from when the window is shown.
 */
#include "app/splash_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPixmap splashPicture() {
    QPixmap pm(361, 99);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 361, 99);
    g.setColorAt(0, QColor(34, 86, 64));
    g.setColorAt(1, QColor(120, 170, 110));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    // Only the left edge moves in, by 16 pixels, so the text stays centred vertically.
    p.drawText(pm.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Tarnwillow");
    return pm;
}
} // namespace

frmSplash::frmSplash(const QString& commandLine, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("frmSplash");
    // Paper and ink from the colour scheme: white with black text in a light one, and never light
    // text on white in a dark one.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(splashPicture());
    layout->addWidget(Image1);
    for (const QString& line : {QString("Tarnwillow HTML Editor version %1").arg(TARNWILLOW_VERSION),
                                QString("An editor for web pages and help projects."),
                                QString("Free software: use it, share it, improve it.")}) {
        auto* label = new QLabel(line, this);
        label->setForegroundRole(QPalette::Text);
        layout->addWidget(label);
    }
    // Case-sensitive on purpose: a page named *.HTML still shows the picture.
    if (commandLine.contains("html")) Image1->hide();
    // Sized after the picture may have been hidden, since a hidden label takes no room in the
    // layout; the centring below needs the final size.
    setFixedSize(sizeHint());
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    Timer1.setInterval(1500);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &QDialog::accept);
    Timer1.start();
}

bool frmSplash::pictureShown() const {
    // Asks isHidden() and not isVisible(), so the answer holds even before the window itself is
    // shown.
    return !Image1->isHidden();
}

void frmSplash::keyPressEvent(QKeyEvent* e) {
    // Keys that give no text, such as Shift, are ignored. Stopping the timer keeps accept() from
    // being called a second time.
    if (!e->text().isEmpty()) {
        Timer1.stop();
        accept();
    }
}
