// Threads as the C run-time and the kernel offer them.
#pragma once

#include "types.h"

#define STILL_ACTIVE 259u
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define DUPLICATE_SAME_ACCESS 0x00000002u

extern "C" {
// Starts a thread at once (initflag 0; other flags are not supported). Returns a handle
// that the caller closes with CloseHandle, or 0 on failure. thrdaddr receives the id.
uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned(__stdcall* start)(void*),
                         void* arglist, unsigned initflag, unsigned* thrdaddr);

// Waits for a thread (signalled when it has ended) or an event.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Ends a thread by cancellation; its exit code then reads exitCode. The caller must expect
// the thread to leave whatever it held as it was, exactly as on Windows.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
BOOL CloseHandle(HANDLE handle);
// Only within this process: another handle to the same object.
HANDLE GetCurrentProcess();
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);
DWORD GetCurrentThreadId();
void Sleep(DWORD milliseconds);
}
