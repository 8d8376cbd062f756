#pragma once

#include "PickerModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The terminal, full-screen. This is the one place that knows curses: it
// starts and ends the screen, reads keys and clicks, draws text, and gives
// the terminal back as it found it however the program leaves (a key,
// Ctrl-Z and fg, a signal, a connection that drops). Everything above it is
// plain code.
enum class Paint { Plain, Heading, Focus, Button, Faint, Warning };

class Screen {
public:
    // Why there is no terminal to draw on (no terminal on standard input,
    // none to open, TERM unset or "dumb"); empty when there is one.
    static std::string Unusable();
    // Takes the terminal over; null with the reason when it cannot.
    static std::unique_ptr<Screen> Open(std::uint32_t headingRgb, std::string& reason);
    ~Screen();  // gives the terminal back
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int Rows() const;
    int Columns() const;
    // Whether the terminal takes UTF-8 (else plain ASCII is drawn).
    bool Utf8() const { return utf8_; }

    void Erase();
    // Text at a cell, cut at the screen's right edge.
    void Put(int row, int column, std::string_view text, Paint paint = Paint::Plain);
    // Sends what changed since the last Show, and leaves the cursor at the cell.
    void Show(int cursorRow, int cursorColumn);
    // The next key or click; a resize, or a return from Ctrl-Z, as Resize
    // (everything is drawn again); a signal or a lost terminal as Interrupt.
    PickerKey Read();
    // The signal that ended the picker (SIGINT, SIGTERM, SIGHUP), or 0.
    int Signal() const;

private:
    Screen() = default;
    struct Terminal;
    std::unique_ptr<Terminal> terminal_;
    bool utf8_ = false;
};
