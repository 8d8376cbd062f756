/*
 * Prompts on the console, reads one line with echo switched off, then restores the console's mode
 * and returns the line as UTF-8.
 */
#include "HiddenInput.h"

#include <windows.h>

#include <string>

std::optional<std::string> AskHidden(const std::string& prompt)
{
    // The console itself, whatever standard input and output are.
    const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    // The mode is asked for only when both handles opened; on failure, whichever did open is
    // closed.
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) {
        if (in != INVALID_HANDLE_VALUE)
            CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        return std::nullopt;
    }
    DWORD written = 0;
    // Echo off before the prompt shows, so nothing typed after it is echoed.
    SetConsoleMode(in, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
    WriteConsoleA(out, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
    std::wstring line;
    wchar_t c = 0;
    DWORD got = 0;
    // Drops the carriage return that Enter puts before the line feed; a failed read also ends the
    // line.
    while (ReadConsoleW(in, &c, 1, &got, nullptr) && got == 1 && c != L'\n')
        if (c != L'\r')
            line += c;
    // The mode belongs to the console, not this handle, so echo would stay off after closing.
    SetConsoleMode(in, mode);
    WriteConsoleA(out, "\r\n", 2, &written, nullptr);
    CloseHandle(in);
    CloseHandle(out);
    // The first call only measures: "é" is one wchar_t but two bytes. An empty line measures 0 and
    // returns an empty string, not nullopt.
    std::string utf8(static_cast<std::size_t>(
                         WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}
