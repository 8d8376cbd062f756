// The turn's file on Windows: %TEMP%\bitmaskcalc, held by LockFileEx.
#include "ServerTurns.h"

#include <windows.h>

namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::unique_ptr<TurnFile> TurnFile::Open(const std::string& name)
{
    wchar_t temporary[MAX_PATH + 1];
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, hence the test against MAX_PATH. The path ends in a backslash, so the folder's name
    // is appended directly.
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH)
        return nullptr;
    const std::wstring folder = std::wstring(temporary, length) + L"bitmaskcalc";
    // The result can be ignored: an existing folder is fine, and without a folder CreateFileW
    // fails.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end());  // ASCII only
    // Sharing for reading and writing lets a second process open the file while the first has it,
    // so the contest is settled in TryLock as Busy instead of failing here.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::unique_ptr<TurnFile>(new TurnFile(reinterpret_cast<std::intptr_t>(file)));
}

TurnFile::~TurnFile()
{
    CloseHandle(Handle(handle_));
}

TurnFile::Lock TurnFile::TryLock()
{
    // The zeroed structure means offset 0: each process contends for the same first byte, which
    // stands for the whole file.
    OVERLAPPED whole{};
    if (LockFileEx(Handle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
        return Lock::Held;
    return GetLastError() == ERROR_LOCK_VIOLATION ? Lock::Busy : Lock::Failed;
}

std::string TurnFile::Read()
{
    char text[256];
    DWORD size = 0;
    // Reads from the handle's file pointer, which is at the start only on a newly opened file, so
    // Read has to come before Replace.
    if (!ReadFile(Handle(handle_), text, sizeof text, &size, nullptr))
        return {};
    return std::string(text, size);
}

void TurnFile::Replace(const std::string& text)
{
    DWORD written = 0;
    // Read has moved the pointer, so go back to the start. SetEndOfFile then cuts the file where
    // the new text ends, dropping the rest of a longer old one.
    SetFilePointer(Handle(handle_), 0, nullptr, FILE_BEGIN);
    if (WriteFile(Handle(handle_), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        SetEndOfFile(Handle(handle_));
}
