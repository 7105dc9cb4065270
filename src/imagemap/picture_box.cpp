// The picture of the image-map editor.
#include "imagemap/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Shows the picture being edited and passes paint, mouse and key events to callbacks, skipping
// those that are unset. Mouse positions need no conversion, because setPicture gives the widget
// the image's size. Mouse tracking makes moves arrive with no button held.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Reached by Tab too: Delete takes away the selected hotspot from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background first, so onPaint has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QImage& image) {
    m_image = image;
    resize(image.isNull() ? QSize(0, 0) : image.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (onPaint) onPaint(p);
    // The focus frame is drawn after onPaint so that it lies on top of the picture.
    if (!hasFocus()) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown)
        onMouseDown(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove)
        onMouseMove(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp)
        onMouseUp(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

// With a callback set the event stays accepted; without one the base class lets it travel on to
// the parent.
void PictureBox::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown)
        onKeyDown(event->key());
    else
        QWidget::keyPressEvent(event);
}
