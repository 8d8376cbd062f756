#pragma once

#include "FlagTally.h"
#include "WindowLayout.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// A calculator window as a native Windows window: the shared layout's
// elements realised as standard controls, each message handled by one small
// function. It owns the tally, and every element's event runs one tally
// operation, as in every other shell.
class Win32Window final : public TallyView {
public:
    explicit Win32Window(const CalculatorDefinition& definition);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates and shows the window; false when Windows refuses.
    bool Create(HINSTANCE instance, int show);
    HWND Window() const { return window_; }

    void SetFlagState(const FlagSpec& flag, FlagState state) override;
    void SetOutputText(std::string_view text) override;
    void SelectLevelOption(const LevelOption& option) override;

private:
    struct Control {
        const LayoutElement* Element = nullptr;  // into layout_
        HWND Handle = nullptr;
        HFONT Font = nullptr;  // owned, except the shared caption font
    };

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK LabelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK OutputProcedure(HWND output, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Lays the window out at a resolution: layout, fonts, places; returns
    // the outer size the window then takes.
    SIZE LayOut(int dpi);
    void PlaceControls();
    void FitFonts();
    void ReleaseFonts();
    void Paint();
    void OnCommand(int id, int code);
    LRESULT OnColour(HDC dc, HWND control);
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    void OnDpiChanged(int dpi, const RECT& suggested);
    Control* ControlOf(HWND handle);
    Control* ControlNamed(std::string_view name);
    HBRUSH Brush(COLORREF colour);

    const CalculatorDefinition& definition_;
    FlagTally tally_;
    int dpi_ = StandardDpi;
    std::unique_ptr<WindowLayout> layout_;
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    HBITMAP banner_ = nullptr;
    HWND output_ = nullptr;  // rewritten every tick: kept at hand
    HFONT captionFont_ = nullptr;
    std::vector<Control> controls_;
    std::vector<FlagState> states_;
    std::size_t selected_ = 0;
    std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
    std::string written_;         // the line last written to the output box
    bool outputChanged_ = true;   // since then, by the user (typed, pasted, cut)
};

// The program: one window, its message loop, and the exit code.
int RunWin32Calculator(const CalculatorDefinition& definition);
