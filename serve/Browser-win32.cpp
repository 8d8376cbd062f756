/*
 * Writes the redirect page under a new name in the temporary folder and asks the shell to open it.
 * The result is an error text, empty on success. The page's path goes into file, as UTF-8, before
 * the page is created, so it is set even when creating it fails.
 */
#include "Browser.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace Serve {

std::string OpenInBrowser(const std::string& address, std::string& file)
{
    // %TEMP% is the user's own folder: the page there is read by the user alone.
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"bmc", 0, path) == 0)
        return "cannot write the page that opens it";
    std::wstring page = path;
    DeleteFileW(path);
    // The shell picks the program by the extension, so the name must end in .html.
    page += L".html";
    const std::string text = RedirectPage(address);
    {
        const int size = WideCharToMultiByte(CP_UTF8, 0, page.c_str(), -1, nullptr, 0, nullptr, nullptr);
        // With -1 for the length, the count includes the closing null, which the string does not
        // need.
        file.assign(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, page.c_str(), -1, file.data(), size, nullptr, nullptr);
    }
    // CREATE_NEW fails where the name is already taken instead of overwriting that file.
    const HANDLE out = CreateFileW(page.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return "cannot write the page that opens it";
    DWORD written = 0;
    const bool whole = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(out);
    if (!whole)
        return "cannot write the page that opens it";
    const auto started = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW tells success by a value above 32.
    if (started <= 32)
        return "Windows found no browser to open it";
    return {};
}

}  // namespace Serve
