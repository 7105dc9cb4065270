#pragma once
// The picture of the image-map editor: a widget sized to its image whose own coordinates are the
// picture's pixels. It paints and reports mouse and key events through the callbacks its window
// sets, so the window keeps all editing state.
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Sizes the box to the image; a null image leaves it empty and 0 by 0.
    void setPicture(const QImage& image);
    const QImage& picture() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }

    std::function<void(QPainter&)> onPaint;
    std::function<void(float x, float y)> onMouseDown, onMouseMove, onMouseUp;
    std::function<void(int key)> onKeyDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QImage m_image;
};
