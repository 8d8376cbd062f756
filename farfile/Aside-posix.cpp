/*
 * Runs work on a detached std::thread that nobody joins, and backs AsideLock with a std::mutex
 * kept behind a pointer.
 */
#include "Aside.h"

#include <mutex>
#include <thread>

struct AsideLock::System {
    std::mutex Mutex;
};

void RunAside(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

AsideLock::AsideLock() : system_(std::make_unique<System>()) {}
AsideLock::~AsideLock() = default;
void AsideLock::lock()
{
    system_->Mutex.lock();
}
void AsideLock::unlock()
{
    system_->Mutex.unlock();
}
