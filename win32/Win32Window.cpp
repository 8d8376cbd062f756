/*
 * Shows a calculator definition as a native window and turns clicks into operations on the tally.
 * RunWin32Calculator pumps messages; Procedure finds the window object and Handle passes each
 * message to the function for it. Ticks and level choices change the state kept here, then the
 * button, then the tally, while a timer asks the tally to refresh the output line, which comes
 * back through SetOutputText. Controls are tied to layout elements by id and by name, and fonts,
 * places and colours are read from those elements. Create must succeed before the loop runs, since
 * it builds the layout, the controls and the timer that the handlers rely on.
 */
#include "Win32Window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr wchar_t ClassName[] = L"BitmaskCalculatorWindow";
constexpr UINT_PTR RefreshTimer = 1;
// A control's id is this plus its element's index in the layout, so element 3 gets 103 and
// OnCommand subtracts to get back. Starting at 100 keeps clear of ids 1 and 2, which
// IsDialogMessageW sends for Enter and Escape.
constexpr int FirstControlId = 100;
// No sizing border or maximize box, because the layout has one fixed size per resolution. LayOut
// passes the same style when it works out the outer size, so the two must stay equal.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

std::wstring Wide(std::string_view text)
{
    // The first call only counts the UTF-16 units, the second fills them in. The length is passed
    // explicitly, so the view needs no terminator; empty text gives a count of 0 and an empty
    // string.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size()));
    return wide;
}

COLORREF Resolve(const Colour& colour)
{
    // A system role wins over Rgb and is looked up on each call, so a repaint after a colour
    // change picks up the new desktop colours.
    switch (colour.Role) {
    case SystemColour::MenuText:
        return GetSysColor(COLOR_MENUTEXT);
    case SystemColour::MenuBackground:
        return GetSysColor(COLOR_MENU);
    case SystemColour::WindowBackground:
        return GetSysColor(COLOR_WINDOW);
    case SystemColour::None:
        break;
    }
    // Rgb holds red in its high byte while COLORREF holds it in the low one: 0x336699 becomes
    // 0x00996633.
    return RGB((colour.Rgb >> 16) & 0xFF, (colour.Rgb >> 8) & 0xFF, colour.Rgb & 0xFF);
}

// "MS Sans Serif", as Windows resolves that name, at a role's size and style.
HFONT MakeFont(FontRole role, double pointSize, int dpi)
{
    const FontSpec spec = FontOf(role);
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. 8 points at 96 dpi is 10.67, rounded to 11 and passed as -11.
    font.lfHeight = -static_cast<LONG>(std::lround(pointSize * dpi / 72.0));
    font.lfWeight = spec.Weight;
    font.lfItalic = spec.Italic;
    font.lfCharSet = DEFAULT_CHARSET;
    const std::wstring family = Wide(LabelFamily);
    std::copy_n(family.c_str(), std::min<std::size_t>(family.size() + 1, LF_FACESIZE), font.lfFaceName);
    // The caller owns the font and has to delete it.
    return CreateFontIndirectW(&font);
}

int TextWidth(HDC dc, HFONT font, const std::wstring& text)
{
    // The old font goes back before returning, because FitFonts deletes measured fonts while it
    // still holds this device context, and a selected font must not be deleted.
    const HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, previous);
    return size.cx;
}

int Scaled(int pixels, int dpi)
{
    // Rounds to the nearest pixel; at twice StandardDpi, 4 becomes 8.
    return MulDiv(pixels, dpi, StandardDpi);
}

struct ControlStyle {
    const wchar_t* Class = nullptr;  // none: drawn on the window itself
    DWORD Style = 0;
};

// Picks the window class and style for an element. A null Class tells CreateControls to record the
// element without a window.
ControlStyle StyleOf(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Banner:
        return {L"STATIC", SS_OWNERDRAW};
    case ElementKind::Heading:
    case ElementKind::Instruction:
        // SS_CENTERIMAGE centres the single line vertically, and SS_NOPREFIX shows an ampersand as
        // itself instead of underlining the next letter.
        return {L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX};
    // Plain check boxes and radio buttons: the window sets their state, so
    // each real change reaches the tally once, and Tab never selects a level.
    case ElementKind::Box:
        return {L"BUTTON", BS_CHECKBOX | WS_TABSTOP};
    case ElementKind::LevelOption:
        return {L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP};
    // A push button to screen readers (named, with "Press" as its action),
    // drawn as the framed label.
    case ElementKind::LabelButton:
        return {L"BUTTON", BS_OWNERDRAW};
    case ElementKind::Output:
        return {L"EDIT", ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP};
    case ElementKind::Frame:
    case ElementKind::Rule:
        break;
    }
    return {};
}

}  // namespace

Win32Window::Win32Window(const CalculatorDefinition& definition)
    : definition_(definition), tally_(definition, *this), states_(definition.Flags.size(), FlagState::Unticked)
{
    // selected_ indexes LevelOptions; if several are marked the last one wins, and with none
    // marked it stays 0.
    for (std::size_t i = 0; i < definition.LevelOptions.size(); ++i)
        if (definition.LevelOptions[i].InitiallySelected)
            selected_ = i;
}

Win32Window::~Win32Window()
{
    // Runs after the message loop has ended or Create has failed. Fonts, brushes and the bitmap
    // are GDI objects held by this object, and destroying the window does not free them.
    ReleaseFonts();
    for (auto& [colour, brush] : brushes_)
        DeleteObject(brush);
    if (banner_)
        DeleteObject(banner_);
}

bool Win32Window::Create(HINSTANCE instance, int show)
{
    instance_ = instance;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"IDI_APPICON");
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = ClassName;
    RegisterClassExW(&windowClass);

    // Passing this as the creation parameter lets Procedure attach the object during WM_NCCREATE,
    // before this call returns. The size is provisional until LayOut has computed the real one.
    window_ = CreateWindowExW(0, ClassName, Wide(definition_.Title).c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window_)
        return false;
    // Laid out from its twips at the resolution of the monitor it opens on.
    const int dpi = int(GetDpiForWindow(window_));
    layout_ = std::make_unique<WindowLayout>(definition_, dpi);
    if (definition_.Banner)
        banner_ = static_cast<HBITMAP>(LoadImageW(instance, L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // CreateControls reads the elements of layout_, and LayOut then gives the new controls their
    // fonts and places, so neither step can move ahead.
    CreateControls();
    const SIZE size = LayOut(dpi);
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Asks for the shortest interval; Windows raises 1 ms to its own minimum of 10 ms. Each tick
    // refreshes the output line.
    SetTimer(window_, RefreshTimer, 1, nullptr);
    ShowWindow(window_, show);
    const auto order = layout_->FocusOrder();
    if (!order.empty())
        SetFocus(ControlNamed(order.front()->Name)->Handle);
    return true;
}

void Win32Window::CreateControls()
{
    // Created in focus order, which is the order the Tab key follows; the
    // level options form one group for the arrow keys.
    std::vector<const LayoutElement*> order = layout_->FocusOrder();
    // Elements outside the focus order follow at the end, so each element gets a record and
    // ControlNamed can find it.
    for (const LayoutElement& element : layout_->Elements())
        if (std::find(order.begin(), order.end(), &element) == order.end())
            order.push_back(&element);
    const LayoutElement* previous = nullptr;
    for (const LayoutElement* element : order) {
        const ControlStyle style = StyleOf(element->Kind);
        if (!style.Class) {
            controls_.push_back({element, nullptr});
            continue;
        }
        DWORD flags = WS_CHILD | WS_VISIBLE | style.Style;
        // WS_GROUP starts a new arrow-key group, so only the first of a run of level options gets
        // it. With options A, B and C followed by a box, A and the box carry the flag, B and C do
        // not.
        const bool inGroup = element->Kind == ElementKind::LevelOption && previous &&
                             previous->Kind == ElementKind::LevelOption;
        if (!inGroup)
            flags |= WS_GROUP;
        if (element->Kind == ElementKind::Output) {
            // An unseen label just before the box names it to screen readers.
            CreateWindowExW(0, L"STATIC", Wide(element->Text).c_str(), WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0, window_,
                            nullptr, instance_, nullptr);
        }
        const std::wstring text = element->Kind == ElementKind::Output ? L"" : Wide(element->Text);
        // Taken from the position in the layout, not from the creation order, because OnCommand
        // uses it to index Elements().
        const int id = FirstControlId + int(element - layout_->Elements().data());
        // Created with no size; PlaceControls sets the rectangle and font later.
        HWND handle = CreateWindowExW(0, style.Class, text.c_str(), flags, 0, 0, 0, 0, window_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        if (element->Kind == ElementKind::LabelButton)
            SetWindowSubclass(handle, LabelProcedure, 0, 0);
        if (element->Kind == ElementKind::Output)
            SetWindowSubclass(handle, OutputProcedure, 0, 0);
        // Sets the mark directly, without telling the tally. It matches selected_, which the
        // constructor took from the same field.
        if (element->Option && element->Option->InitiallySelected)
            SendMessageW(handle, BM_SETCHECK, BST_CHECKED, 0);
        controls_.push_back({element, handle});
        if (element->Kind == ElementKind::Output)
            output_ = handle;
        previous = element;
    }
}

void Win32Window::PlaceControls()
{
    for (Control& control : controls_) {
        if (!control.Handle)
            continue;
        const PixelRect& rect = control.Element->Rect;
        MoveWindow(control.Handle, rect.Left, rect.Top, rect.Width, rect.Height, TRUE);
        // Controls without a font of their own share captionFont_. WM_SETFONT does not hand over
        // ownership, so the fonts must outlive their use by the controls and are freed by
        // ReleaseFonts.
        SendMessageW(control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(control.Font ? control.Font : captionFont_),
                     TRUE);
    }
}

void Win32Window::FitFonts()
{
    // By the layout's rule; here only measured, with one font at a time.
    HDC dc = GetDC(window_);
    FontRole role = FontRole::Default;
    double points = 0;
    HFONT font = nullptr;
    // Measures text for the layout's fitting functions, keeping the last font while the size stays
    // the same. It reads role by reference, so it follows the element being fitted below.
    const auto width = [&](std::string_view text, double size) {
        if (!font || size != points) {
            if (font)
                DeleteObject(font);
            font = MakeFont(role, size, dpi_);
            points = size;
        }
        return TextWidth(dc, font, Wide(text));
    };
    // Room for the check mark plus a gap of 4 pixels at StandardDpi, which a caption cannot use
    // for its text.
    const int mark = GetSystemMetricsForDpi(SM_CXMENUCHECK, UINT(dpi_)) + Scaled(4, dpi_);
    captionFont_ = MakeFont(FontRole::Default, CaptionPointSize(*layout_, mark, width), dpi_);
    for (Control& control : controls_) {
        const LayoutElement& element = *control.Element;
        if (element.Kind != ElementKind::LabelButton && element.Kind != ElementKind::Heading &&
            element.Kind != ElementKind::Instruction)
            continue;
        // The cached font is dropped before the role changes, because width compares only sizes.
        // Otherwise a heading and a label both tried at 8 points would be measured with the same
        // font.
        if (font)
            DeleteObject(font);
        font = nullptr;
        role = element.Font;
        control.Font = MakeFont(element.Font, TextPointSize(element, Scaled(2, dpi_), width), dpi_);
    }
    if (font)
        DeleteObject(font);
    ReleaseDC(window_, dc);
}

void Win32Window::ReleaseFonts()
{
    // Handles are cleared after deletion, so a second call, as from the destructor after LayOut,
    // deletes nothing twice.
    for (Control& control : controls_) {
        if (control.Font)
            DeleteObject(control.Font);
        control.Font = nullptr;
    }
    if (captionFont_)
        DeleteObject(captionFont_);
    captionFont_ = nullptr;
}

LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message that carries the creation parameter. window_ is set here because Handle
    // uses it for messages that arrive before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE find no object yet and get the default treatment.
    return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == RefreshTimer)
            tally_.RefreshOutput();
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        // The returned brush fills the control's background, while the colours set on the device
        // context apply to its text.
        return OnColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // The heading, instruction and banner follow the desktop's colours.
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    // Closing the window ends here; the quit message makes GetMessageW return 0 and the loop stop.
    case WM_DESTROY:
        KillTimer(window_, RefreshTimer);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK Win32Window::LabelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // A label-button never takes the focus: its presses are handled here,
    // and like a push button, letting go outside cancels the click.
    switch (message) {
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click, so it counts as a press too and
    // both clicks take effect.
    case WM_LBUTTONDBLCLK:
        SetCapture(label);
        return 0;
    case WM_LBUTTONUP: {
        // Without the capture the press did not begin on this label, or was cancelled, so the
        // release is ignored.
        if (GetCapture() != label)
            return 0;
        ReleaseCapture();
        RECT rect{};
        GetClientRect(label, &rect);
        // Capture also delivers positions outside the label, which may be negative. The cast to
        // short keeps the sign: 0xFFFF reads as -1, not 65535.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Sends the notice a real button would send, so OnCommand needs no separate path for
        // labels.
        if (PtInRect(&rect, at))
            SendMessageW(GetParent(label), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(label), BN_CLICKED),
                         reinterpret_cast<LPARAM>(label));
        return 0;
    }
    default:
        return DefSubclassProc(label, message, wParam, lParam);
    }
}

LRESULT CALLBACK Win32Window::OutputProcedure(HWND output, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR)
{
    // Ctrl+A selects the whole line, which older edit controls leave undone.
    if (message == WM_CHAR && wParam == 1) {
        SendMessageW(output, EM_SETSEL, 0, -1);
        return 0;
    }
    return DefSubclassProc(output, message, wParam, lParam);
}

void Win32Window::OnCommand(int id, int code)
{
    if (code == EN_CHANGE) {
        // The box's own notice of any change: the tick then rewrites it.
        outputChanged_ = true;
        return;
    }
    // A quick second click on some buttons arrives as BN_DOUBLECLICKED; taking it as a click keeps
    // a fast double toggle from losing one.
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED)
        return;
    // An id below 100 wraps to a huge index here, and the next test rejects it before anything is
    // indexed.
    const std::size_t index = std::size_t(id - FirstControlId);
    if (id < FirstControlId || index >= layout_->Elements().size())
        return;
    const LayoutElement& element = layout_->Elements()[index];
    if (element.Flag) {
        // Flag points into definition_.Flags, so the subtraction gives its index: the third flag
        // gives 2. The new state comes from states_, since a BS_CHECKBOX button does not change
        // its own mark.
        const auto at = std::size_t(element.Flag - definition_.Flags.data());
        SetFlagState(*element.Flag, states_[at] == FlagState::Ticked ? FlagState::Unticked : FlagState::Ticked);
    } else if (element.Option) {
        SelectLevelOption(*element.Option);
    } else if (element.Does == Action::Reset) {
        tally_.ResetTally();
    } else if (element.Does == Action::TickAll) {
        tally_.TickAllFlags();
    }
}

LRESULT Win32Window::OnColour(HDC dc, HWND handle)
{
    // Controls that are not in controls_ get the fixed look instead.
    const Control* control = ControlOf(handle);
    const Colour background = control ? control->Element->Background : FixedColour(Look::Background);
    const Colour text = control ? control->Element->TextColour : FixedColour(Look::Foreground);
    SetTextColor(dc, Resolve(text));
    SetBkColor(dc, Resolve(background));
    return reinterpret_cast<LRESULT>(Brush(Resolve(background)));
}

void Win32Window::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    const Control* control = ControlOf(item.hwndItem);
    if (!control)
        return;
    const LayoutElement& element = *control->Element;
    HDC dc = item.hDC;
    RECT whole = item.rcItem;
    if (element.Kind == ElementKind::Banner) {
        // The picture at its own size from the top-left corner; the rest of
        // the rectangle shows the banner's background.
        FillRect(dc, &whole, Brush(Resolve(element.Background)));
        // If no picture was loaded, the background alone is shown.
        if (banner_) {
            BITMAP size{};
            GetObjectW(banner_, sizeof(size), &size);
            HDC source = CreateCompatibleDC(dc);
            const HGDIOBJ previous = SelectObject(source, banner_);
            BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
            // The bitmap is taken out of the memory context before that is deleted, so it stays
            // usable for the next draw.
            SelectObject(source, previous);
            DeleteDC(source);
        }
        return;
    }
    // A label-button: its face, the caption centred on it, and the white
    // frame along the edge, one pixel outside the face and the rest inside.
    RECT face{element.Face.Left - element.Rect.Left, element.Face.Top - element.Rect.Top, 0, 0};
    face.right = face.left + element.Face.Width;
    face.bottom = face.top + element.Face.Height;
    FillRect(dc, &whole, Brush(Resolve(element.Background)));
    const HGDIOBJ previousFont = SelectObject(dc, control->Font);
    SetTextColor(dc, Resolve(element.TextColour));
    SetBkMode(dc, TRANSPARENT);
    const std::wstring caption = Wide(element.Text);
    DrawTextW(dc, caption.c_str(), int(caption.size()), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previousFont);
    const int t = layout_->LineThickness();
    const HBRUSH white = Brush(Resolve(element.TextColour));
    // Top, bottom, left and right strips, each t thick and inside the control. For a height of 30
    // and t of 2, the bottom strip covers 28 to 30. The corners overlap harmlessly in one colour.
    const RECT edges[] = {{whole.left, whole.top, whole.right, whole.top + t},
                          {whole.left, whole.bottom - t, whole.right, whole.bottom},
                          {whole.left, whole.top, whole.left + t, whole.bottom},
                          {whole.right - t, whole.top, whole.right, whole.bottom}};
    for (const RECT& edge : edges)
        FillRect(dc, &edge, white);
}

void Win32Window::Paint()
{
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint must run even when there is no rule to draw: they mark the area as
    // painted, and without them Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window_, &paint);
    for (const LayoutElement& element : layout_->Elements()) {
        if (element.Kind != ElementKind::Rule)
            continue;
        const RECT rule{element.Rect.Left, element.Rect.Top, element.Rect.Left + element.Rect.Width,
                        element.Rect.Top + element.Rect.Height};
        FillRect(dc, &rule, Brush(Resolve(element.TextColour)));
    }
    EndPaint(window_, &paint);
}

SIZE Win32Window::LayOut(int dpi)
{
    // From the twips at this resolution; the controls follow their elements.
    dpi_ = dpi;
    layout_ = std::make_unique<WindowLayout>(definition_, dpi_);
    ReleaseFonts();
    for (Control& control : controls_)
        control.Element = layout_->Find(control.Element->Name);
    // Fonts come first, because PlaceControls hands them to the controls.
    FitFonts();
    PlaceControls();
    RECT frame{0, 0, layout_->ClientWidth(), layout_->ClientHeight()};
    AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, UINT(dpi_));
    // The frame grows outwards from the client area, so left and top become negative and the size
    // is the difference. A client width of 400 with borders at -3 and 403 gives 406.
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Window::OnDpiChanged(int dpi, const RECT& suggested)
{
    // Laid out again at the new monitor's resolution.
    const SIZE size = LayOut(dpi);
    // Only the suggested position is used; the size comes from the new layout, whose rounding and
    // fonts need not match the size Windows proposes.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

Win32Window::Control* Win32Window::ControlOf(HWND handle)
{
    for (Control& control : controls_)
        if (control.Handle == handle)
            return &control;
    return nullptr;
}

Win32Window::Control* Win32Window::ControlNamed(std::string_view name)
{
    // Returns null for an unknown name, but the callers use the result unchecked, so the
    // ControlName of each flag and level option must match an element in the layout.
    for (Control& control : controls_)
        if (control.Element->Name == name)
            return &control;
    return nullptr;
}

HBRUSH Win32Window::Brush(COLORREF colour)
{
    // One brush per colour, made on first use and kept until the destructor, so callers must not
    // delete what they get. The handle itself stays valid when the vector grows.
    for (const auto& [known, brush] : brushes_)
        if (known == colour)
            return brush;
    brushes_.emplace_back(colour, CreateSolidBrush(colour));
    return brushes_.back().second;
}

void Win32Window::SetFlagState(const FlagSpec& flag, FlagState state)
{
    // BM_SETCHECK tells nobody, so the change reaches the tally from here,
    // once per real change.
    const auto index = std::size_t(&flag - definition_.Flags.data());
    // The flag must be an entry of definition_.Flags, not a copy, or the index is meaningless;
    // at() throws if it lies past the end.
    if (states_.at(index) == state)
        return;
    // Stored before the tally is told, so a call back with the same flag and state would stop at
    // the test above.
    states_[index] = state;
    SendMessageW(ControlNamed(flag.ControlName)->Handle, BM_SETCHECK,
                 state == FlagState::Ticked ? BST_CHECKED : BST_UNCHECKED, 0);
    tally_.ApplyFlagChange(flag, state);
}

void Win32Window::SelectLevelOption(const LevelOption& option)
{
    // Choosing the chosen level again writes nothing.
    const auto index = std::size_t(&option - definition_.LevelOptions.data());
    if (index == selected_)
        return;
    // BS_RADIOBUTTON buttons do not clear their neighbours, so the old mark is removed here while
    // selected_ still names it.
    SendMessageW(ControlNamed(definition_.LevelOptions[selected_].ControlName)->Handle, BM_SETCHECK, BST_UNCHECKED, 0);
    selected_ = index;
    SendMessageW(ControlNamed(option.ControlName)->Handle, BM_SETCHECK, BST_CHECKED, 0);
    tally_.ApplyLevelChoice(option);
}

void Win32Window::SetOutputText(std::string_view text)
{
    // Rewritten only when the line or the box changed: rewriting the same
    // text would drop a selection every tick, and the box tells of its own
    // changes, so an idle tick reads nothing back.
    if (!outputChanged_ && text == written_)
        return;
    written_.assign(text);
    SetWindowTextW(output_, Wide(written_).c_str());
    outputChanged_ = false;  // after the notice SetWindowTextW itself sends
}

int RunWin32Calculator(const CalculatorDefinition& definition)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    Win32Window window(definition);
    if (!window.Create(instance, SW_SHOWNORMAL))
        return 1;
    MSG message{};
    // The loop ends on 0, the quit message, and also on -1, which reports an error and would
    // otherwise count as true.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles Tab, the arrow keys and other dialog keys. A message it has taken is already
        // dispatched, so passing it on would process it twice.
        if (IsDialogMessageW(window.Window(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}
