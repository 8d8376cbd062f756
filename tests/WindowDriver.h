#pragma once

#include "CalculatorWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPoint>
#include <QRadioButton>
#include <QString>

// Drives a real window the way a user does: mouse clicks on what is shown.
namespace WindowDriver {

QCheckBox* BoxCaptioned(CalculatorWindow& window, const QString& caption);
QRadioButton* OptionCaptioned(CalculatorWindow& window, const QString& caption);
QLineEdit* Output(CalculatorWindow& window);
void ClickBox(QCheckBox* box);
// A left click at a point of a label-button; the centre when no point is given.
void ClickLabel(CalculatorWindow& window, const char* name, QPoint at = {-1, -1});
void RunStep(CalculatorWindow& window, const QString& step);
// One tick of the refresh timer, delivered now rather than waited for.
void Tick(CalculatorWindow& window);
// A left click at a point of the window, delivered to whatever is there.
void ClickAt(CalculatorWindow& window, QPoint at);
// The decimal sum of the values of the boxes ticked on screen.
QString TickedSum(CalculatorWindow& window);

}  // namespace WindowDriver
