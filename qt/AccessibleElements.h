#pragma once

// What screen readers are told of the window's own kinds of element: the
// label-buttons are push buttons that can be pressed, and the calculator
// window is an application window (a plain QWidget would be a "filler").
// Safe to call more than once.
void InstallAccessibleElements();
