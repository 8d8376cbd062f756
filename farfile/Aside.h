#pragma once

#include <functional>
#include <memory>

// A call that may wait on another machine runs on a thread of its own, so
// that the event loop goes on with every other server meanwhile; the
// threads of one session take turns through its lock. (The Windows build's
// compiler has no std::thread: one file per system.)
void RunAside(std::function<void()> work);

class AsideLock {
public:
    AsideLock();
    ~AsideLock();
    AsideLock(const AsideLock&) = delete;
    AsideLock& operator=(const AsideLock&) = delete;
    void lock();
    void unlock();

private:
    struct System;
    std::unique_ptr<System> system_;
};
