// A stand-in for Windows' ssh.exe under Wine: it writes the words it was
// started with, one a line, to the file STANDIN_ARGV names, then runs the
// far side here (STANDIN_FAR: a bitmaskcalc.exe, "far" and the interface
// asked for) on its own standard input and output, and ends as that does.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[4096];
    const DWORD size = GetEnvironmentVariableW(name, value, 4096);
    return size > 0 && size < 4096 ? std::wstring(value, size) : std::wstring();
}

}  // namespace

int wmain()
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string log;
    for (int i = 0; i < count; ++i)
        log += Utf8(words[i]) + "\n";
    HANDLE file = CreateFileW(Variable(L"STANDIN_ARGV").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, log.data(), static_cast<DWORD>(log.size()), &written, nullptr);
    CloseHandle(file);
    // The far command is the last word, as ssh takes it: "bitmaskcalc far 1".
    const std::wstring command = count > 0 ? words[count - 1] : L"";
    const std::wstring::size_type space = command.find(L' ');
    std::wstring line = L"\"" + Variable(L"STANDIN_FAR") + L"\"" +
                        (space == std::wstring::npos ? std::wstring() : command.substr(space));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 127;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
