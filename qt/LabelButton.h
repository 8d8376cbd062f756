#pragma once

#include <QLabel>

// A label that acts as a button: a press and release inside it is a click.
// It never takes the keyboard focus.
class LabelButton final : public QLabel {
    Q_OBJECT
public:
    explicit LabelButton(const QString& caption, QWidget* parent = nullptr);

    // What a click does; also the button's accessible press action.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
