/*
 * Paints its whole rectangle for a rule, or four edge bands for a frame, whose middle stays
 * unpainted.
 */
#include "Outline.h"

#include "CalculatorLook.h"

#include <QPainter>

Outline::Outline(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape)
{
    // A frame is raised over its label-button and would otherwise take the presses meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Outline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor white = QColor::fromRgb(Look::Foreground);
    const int t = Look::LineThickness;
    if (shape_ == Shape::Rule) {
        painter.fillRect(rect(), white);
        return;
    }
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, t, white);
    painter.fillRect(0, h - t, w, t, white);
    painter.fillRect(0, 0, t, h, white);
    painter.fillRect(w - t, 0, t, h, white);
}
