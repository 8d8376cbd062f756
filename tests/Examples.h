#pragma once

#include <QTest>

// The worked examples every calculator must reproduce, as a data table:
// calculator, the user's steps, and the line the output box then shows.
void AddExampleRows();
