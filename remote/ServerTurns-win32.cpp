// The turn's file on Windows: %TEMP%\bitmaskcalc, held by LockFileEx.
#include "ServerTurns.h"

#include <windows.h>

#include <thread>

struct ServerTurn::File {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    ~File()
    {
        if (Handle != INVALID_HANDLE_VALUE)
            CloseHandle(Handle);  // lets go of the lock too
    }
};

std::unique_ptr<ServerTurn> ServerTurn::Take(const std::string& server, std::chrono::steady_clock::time_point until,
                                             std::string& error)
{
    auto file = std::make_unique<File>();
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    if (length > 0 && length <= MAX_PATH) {
        std::wstring folder = std::wstring(temporary, length) + L"bitmaskcalc";
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::string name = TurnFileName(server);  // ASCII only
        const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end());
        file->Handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file->Handle == INVALID_HANDLE_VALUE)
        return std::unique_ptr<ServerTurn>(new ServerTurn(nullptr));
    for (;;) {
        OVERLAPPED whole{};
        if (LockFileEx(file->Handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
            break;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return std::unique_ptr<ServerTurn>(new ServerTurn(nullptr));
        if (std::chrono::steady_clock::now() >= until) {
            error = "another bitmaskcalc kept talking to this server all the time given";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char text[256];
    DWORD size = 0;
    const bool read = ReadFile(file->Handle, text, sizeof text, &size, nullptr);
    auto turn = std::unique_ptr<ServerTurn>(new ServerTurn(std::move(file)));
    if (read && size > 0)
        turn->record_ = PaceRecord::FromText(std::string_view(text, size));
    return turn;
}

ServerTurn::ServerTurn(std::unique_ptr<File> file) : file_(std::move(file)) {}

ServerTurn::~ServerTurn()
{
    if (!file_)
        return;
    const std::string text = record_.Text();
    DWORD written = 0;
    SetFilePointer(file_->Handle, 0, nullptr, FILE_BEGIN);
    if (WriteFile(file_->Handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        SetEndOfFile(file_->Handle);
}
