/*
 * Makes one click of a left press and release by keeping the press in pressed_ between the two
 * mouse events.
 */
#include "LabelButton.h"

#include <QMouseEvent>

LabelButton::LabelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

void LabelButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    pressed_ = true;
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return QLabel::mouseReleaseEvent(event);
    // Cleared before click() and also when the release falls outside, so one press gives at most
    // one click.
    pressed_ = false;
    event->accept();
    // Like a push button: letting go outside cancels the click.
    if (rect().contains(event->position().toPoint()))
        click();
}
