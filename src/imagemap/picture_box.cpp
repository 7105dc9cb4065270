// The picture of the image-map editor.
#include "imagemap/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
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

void PictureBox::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown)
        onKeyDown(event->key());
    else
        QWidget::keyPressEvent(event);
}
