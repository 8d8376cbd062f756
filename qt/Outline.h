#pragma once

#include <QWidget>

// White lines drawn on the window that take no clicks: a frame around a
// label-button, or a horizontal rule.
class Outline final : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Frame, Rule };
    Outline(Shape shape, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};
