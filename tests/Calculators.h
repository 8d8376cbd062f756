#pragma once

#include "CalculatorDefinition.h"
#include "QtText.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The real definitions, by program name, so one table of cases can cover
// every calculator.
const CalculatorDefinition& DefinitionNamed(const QString& program);
QStringList CalculatorNames();
// The colour of one pixel of a picture, without alpha.
QRgb RgbAt(const QImage& image, int x, int y);

class QLabel;
// Where a label-button's face and caption sit: the label itself also takes
// in the outer pixel of its frame.
QRect FaceOf(const QLabel* label);

// A data column "program" with one row per calculator.
void AddProgramRows();

// The exact sum of the ticked boxes' values, worked out from the control
// numbers and not through the tally's own arithmetic.
QString ExpectedTotal(const QStringList& tickedNames);
