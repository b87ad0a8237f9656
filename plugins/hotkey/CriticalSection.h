// A Windows critical section that lives as long as its owner; usable with std::lock_guard.
#pragma once

#include <windows.h>

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock();
    void unlock();

private:
    CRITICAL_SECTION section;
};
