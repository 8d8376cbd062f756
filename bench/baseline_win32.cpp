// The Windows floor for the calculators' figures: a bare Win32 window with
// one edit box and a 1 ms timer that writes the same line into it, built
// the same way (mingw-w64, static).
#include <windows.h>

namespace {

HWND edit = nullptr;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: {
        wchar_t shown[64];
        GetWindowTextW(edit, shown, 64);
        if (lstrcmpW(shown, L"set baseline \"0\"") != 0)
            SetWindowTextW(edit, L"set baseline \"0\"");
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"Baseline";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"Baseline", L"Baseline", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                CW_USEDEFAULT, 476, 320, nullptr, nullptr, instance, nullptr);
    edit = CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_CENTER, 8, 264, 457, 19, window, nullptr, instance,
                         nullptr);
    SetTimer(window, 1, 1, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
