// TSpinLock: a lock held for a few instructions at a time.
#pragma once

#include <atomic>
#include <thread>

namespace ov {

// A system mutex costs tens of instructions and two atomic operations even when no other
// thread holds it; the pools take their lock once for every object, hundreds of thousands of
// times while a document loads. A waiter gives its time slice away instead of spinning hot, so
// a holder that is in a system call (a pool taking a new slab) wastes no other core.
// Meets the standard's Lockable: use with std::lock_guard.
class TSpinLock {
public:
    void lock()
    {
        while (busy_.test_and_set(std::memory_order_acquire))
            while (busy_.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { busy_.clear(std::memory_order_release); }

private:
    std::atomic_flag busy_;
};

}  // namespace ov
