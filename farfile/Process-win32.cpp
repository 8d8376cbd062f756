/*
 * Starts a program with CreateProcessW, its standard input and output on pipes and its standard
 * error in a temporary file that Windows deletes once its last handle closes. StartProcess joins
 * the argument words into one command line and stores the handles in the ChildProcess. The other
 * functions close them and set each to -1, so that closing again does nothing. ErrorsOf has to run
 * before ReleaseProcess, which closes the Errors handle.
 */
#include "Process.h"

#include <windows.h>

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The first call only counts the UTF-16 units, the second fills them in; the length is passed,
    // so no terminating null is counted.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// One word of a command line as the C runtime splits it again
// (CommandLineToArgvW's rules): blanks and quotes reach the program whole.
void AppendWord(std::wstring& line, const std::wstring& word)
{
    if (!line.empty())
        line += L' ';
    // An empty word falls through to the quotes, without which it would vanish from the line.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are escapes only in front of a quote: one before a quote becomes three, then
        // the quote; in C:\dir the one stays as it is.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote comes next, so trailing backslashes double: the one that ends "a b\"
    // becomes two, and the quote still closes the word.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

void Close(std::intptr_t& handle)
{
    if (handle != -1)
        CloseHandle(Handle(handle));
    handle = -1;
}

std::string Reason(DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return "not found";
    return "Windows error " + std::to_string(error);
}

}  // namespace

std::string StartProcess(const std::vector<std::string>& argv, ChildProcess& child)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
    if (!CreatePipe(&inputRead, &inputWrite, &inherited, 0))
        return Reason(GetLastError());
    if (!CreatePipe(&outputRead, &outputWrite, &inherited, 0)) {
        const DWORD error = GetLastError();
        CloseHandle(inputRead), CloseHandle(inputWrite);
        return Reason(error);
    }
    // CreatePipe made both ends inheritable. If the child inherited inputWrite, its input would
    // stay open after CloseInput.
    SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    HANDLE errors = INVALID_HANDLE_VALUE;
    if (GetTempPathW(MAX_PATH + 1, folder) != 0 && GetTempFileNameW(folder, L"bmc", 0, name) != 0)
        errors = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);

    std::wstring line;
    for (const std::string& word : argv)
        AppendWord(line, Wide(word));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    // Without a temporary file the messages go to our own standard error, and Errors stays -1.
    startup.hStdError = errors != INVALID_HANDLE_VALUE ? errors : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // Read before the CloseHandle calls, which may overwrite it.
    const DWORD error = GetLastError();
    CloseHandle(inputRead);
    // While outputWrite is open here, reading the child's output would never come to an end.
    CloseHandle(outputWrite);
    if (!started) {
        CloseHandle(inputWrite), CloseHandle(outputRead);
        if (errors != INVALID_HANDLE_VALUE)
            CloseHandle(errors);
        return Reason(error);
    }
    CloseHandle(process.hThread);
    child.Input = reinterpret_cast<std::intptr_t>(inputWrite);
    child.Output = reinterpret_cast<std::intptr_t>(outputRead);
    child.Errors = errors != INVALID_HANDLE_VALUE ? reinterpret_cast<std::intptr_t>(errors) : -1;
    child.Id = reinterpret_cast<std::intptr_t>(process.hProcess);
    return {};
}

void CloseInput(ChildProcess& child)
{
    Close(child.Input);
}

int WaitProcess(ChildProcess& child)
{
    Close(child.Input);
    Close(child.Output);
    if (child.Id == -1)
        return -1;
    WaitForSingleObject(Handle(child.Id), INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(Handle(child.Id), &status);
    Close(child.Id);
    return static_cast<int>(status);
}

void ReleaseProcess(ChildProcess& child)
{
    Close(child.Input);
    // It gets 5000 ms to end by itself, then is ended with status 1.
    if (child.Id != -1 && WaitForSingleObject(Handle(child.Id), 5000) == WAIT_TIMEOUT)
        TerminateProcess(Handle(child.Id), 1);
    WaitProcess(child);
    Close(child.Errors);
}

std::string ErrorsOf(const ChildProcess& child)
{
    if (child.Errors == -1)
        return {};
    constexpr LONGLONG Kept = 4096;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(child.Errors), &size))
        return {};
    // Of 10000 bytes, from is 5904 and the last 4096 are read.
    const LONGLONG from = size.QuadPart > Kept ? size.QuadPart - Kept : 0;
    std::string text(static_cast<std::size_t>(size.QuadPart - from), '\0');
    OVERLAPPED at{};
    // The 64-bit offset goes in as two 32-bit halves.
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    if (!ReadFile(Handle(child.Errors), text.data(), static_cast<DWORD>(text.size()), &got, &at))
        return {};
    text.resize(got);
    return text;
}
