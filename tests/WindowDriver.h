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

}  // namespace WindowDriver
