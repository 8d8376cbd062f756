#include "EditedFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <system_error>
#include <thread>

namespace {

constexpr auto LockWait = std::chrono::seconds(60);

std::string LastError()
{
    return std::system_category().message(int(GetLastError()));
}

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// The edit lock: one byte far past any configuration's end, so that it
// never stands in the way of a reader.
bool TryLock(HANDLE file)
{
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFE;
    place.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) != 0;
}

// What names a file and how it stands, for a file a path names now.
bool Information(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& information)
{
    HANDLE named = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    const bool got = GetFileInformationByHandle(named, &information) != 0;
    CloseHandle(named);
    return got;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

bool Unchanged(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return SameFile(a, b) && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
           a.nNumberOfLinks == b.nNumberOfLinks && CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

// The new file's name while it exists, for Ctrl-C and the like to remove.
std::atomic<const wchar_t*> temporaryName{nullptr};

BOOL WINAPI RemoveTemporary(DWORD)
{
    if (const wchar_t* name = temporaryName.exchange(nullptr))
        DeleteFileW(name);
    return FALSE;  // and end the program as usual
}

}  // namespace

std::ptrdiff_t ReadHandle(std::intptr_t handle, char* data, std::size_t size)
{
    DWORD got = 0;
    if (!ReadFile(Handle(handle), data, static_cast<DWORD>(size), &got, nullptr))
        return -1;
    return static_cast<std::ptrdiff_t>(got);
}

bool WriteHandle(std::intptr_t handle, const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(Handle(handle), data, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30)), &put, nullptr) ||
            put == 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

bool RewindHandle(std::intptr_t handle, std::uint64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(Handle(handle), to, nullptr, FILE_BEGIN) != 0;
}

struct EditedFile::System {
    std::filesystem::path Target;
    HANDLE File = INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION Opened{};
    ~System()
    {
        if (File != INVALID_HANDLE_VALUE)
            CloseHandle(File);
    }
};

EditedFile::EditedFile() : system_(std::make_unique<System>()), in_(&buffer_) {}

EditedFile::~EditedFile() = default;

std::string EditedFile::Open(const std::filesystem::path& path)
{
    std::error_code error;
    System& s = *system_;
    s.Target = std::filesystem::canonical(path, error);
    if (error)
        return error.message();
    if (!std::filesystem::is_regular_file(s.Target, error))
        return "not a regular file";
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        // Others may go on reading, writing and renaming it meanwhile, as
        // they could before: what they do is checked before the replacement.
        s.File = CreateFileW(s.Target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (s.File == INVALID_HANDLE_VALUE)
            return LastError();
        while (!TryLock(s.File)) {
            if (std::chrono::steady_clock::now() > deadline)
                return "another bitmaskcalc has been editing it for a minute; try again later";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        BY_HANDLE_FILE_INFORMATION named{};
        if (!GetFileInformationByHandle(s.File, &s.Opened))
            return LastError();
        if (Information(s.Target, named) && SameFile(named, s.Opened))
            break;
        CloseHandle(s.File);
        s.File = INVALID_HANDLE_VALUE;
    }
    if (s.Opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return "not a regular file";
    if (s.Opened.nNumberOfLinks > 1)
        return "it has " + std::to_string(s.Opened.nNumberOfLinks) +
               " hard links, and a new file in its place would part it from the other names: edit it by hand";
    HANDLE writable = CreateFileW(s.Target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writable == INVALID_HANDLE_VALUE)
        return LastError();
    CloseHandle(writable);
    buffer_.Reset(reinterpret_cast<std::intptr_t>(s.File));
    return {};
}

std::string EditedFile::Replace(const std::function<bool(std::ostream&)>& write)
{
    System& s = *system_;
    const std::filesystem::path folder = s.Target.parent_path();
    std::random_device random;
    std::wstring name;
    HANDLE made = INVALID_HANDLE_VALUE;
    SetConsoleCtrlHandler(RemoveTemporary, TRUE);
    for (int attempt = 0; made == INVALID_HANDLE_VALUE; ++attempt) {
        name = (folder / (L"." + s.Target.filename().wstring() + L".bitmaskcalc-" + std::to_wstring(random()))).wstring();
        made = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (made == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt > 100))
            return "its folder '" + folder.string() + "' cannot take the new file: " + LastError();
    }
    temporaryName = name.c_str();
    struct Temporary {
        HANDLE File;
        const std::wstring& Name;
        ~Temporary()
        {
            if (File != INVALID_HANDLE_VALUE)
                CloseHandle(File);
            if (temporaryName.exchange(nullptr))
                DeleteFileW(Name.c_str());
        }
    } temporary{made, name};

    HandleBuffer buffer(reinterpret_cast<std::intptr_t>(made));
    std::ostream out(&buffer);
    if (!write(out) || !out.flush())
        return "cannot write it: " + LastError();
    if (!FlushFileBuffers(made))
        return LastError();
    CloseHandle(made);
    temporary.File = INVALID_HANDLE_VALUE;

    BY_HANDLE_FILE_INFORMATION now{};
    BY_HANDLE_FILE_INFORMATION named{};
    if (!GetFileInformationByHandle(s.File, &now) || !Unchanged(now, s.Opened) || !Information(s.Target, named) ||
        !SameFile(named, s.Opened))
        return "another program changed it during the edit";
    // ReplaceFileW keeps the old file's attributes, security and streams.
    if (!ReplaceFileW(s.Target.c_str(), name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return LastError();
    temporaryName = nullptr;
    return {};
}
