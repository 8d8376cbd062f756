/*
 * Runs work on a thread made with CreateThread, or on the caller's when none can be made, and
 * backs AsideLock with a slim reader/writer lock taken only exclusively.
 */
#include "Aside.h"

#include <windows.h>

struct AsideLock::System {
    SRWLOCK Lock = SRWLOCK_INIT;
};

namespace {

DWORD WINAPI Run(void* given)
{
    // Run owns the heap copy from here, on whichever thread it runs, and frees it when done.
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(given));
    (*work)();
    return 0;
}

}  // namespace

void RunAside(std::function<void()> work)
{
    auto* given = new std::function<void()>(std::move(work));
    if (HANDLE thread = CreateThread(nullptr, 0, Run, given, 0, nullptr))
        CloseHandle(thread);
    else
        Run(given);  // no thread to be had: the work is done here, in turn
}

AsideLock::AsideLock() : system_(std::make_unique<System>()) {}
AsideLock::~AsideLock() = default;
void AsideLock::lock()
{
    AcquireSRWLockExclusive(&system_->Lock);
}
void AsideLock::unlock()
{
    ReleaseSRWLockExclusive(&system_->Lock);
}
