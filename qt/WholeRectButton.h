#pragma once

#include <QPoint>

// A check box or option button that takes a click anywhere on its
// rectangle, not only on the indicator and the caption's text: users aim at
// the whole box they see. Keyboard, focus and accessibility stay the base
// class's own (no Q_OBJECT, so screen readers still meet a plain QCheckBox).
template <class Button>
class WholeRectButton final : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};
