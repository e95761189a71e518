// The heap use of this process, from the C runtime's heap.

#include "util/OSErrorWindows.h"
#include "util/Utilities.h"

#include <windows.h>

#include <malloc.h>

uint64_t TUtilities::MemoryUsed() {
    // The C runtime allocates from this heap; its allocated blocks (large ones, which the heap
    // maps one by one, included) are counted, space it holds but has not handed out is not. A
    // count of 64 bits, so a heap beyond 4 GiB is not reported as a small one. Wine's
    // HeapSummary is not available, so the blocks are walked.
    const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    // A heap that cannot be walked, or a walk cut short, raises: a count of part of the heap
    // would pass for the whole.
    if (!::HeapLock(heap))
        throw LastOSError();
    uint64_t used = 0;
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0)
            continue;
        // The entry's size is a 32-bit field that wraps for a block of 4 GiB or more; the heap's
        // own size of the block does not.
        const SIZE_T size = ::HeapSize(heap, 0, entry.lpData);
        used += size != static_cast<SIZE_T>(-1) ? size : entry.cbData;
    }
    const DWORD error = ::GetLastError();
    ::HeapUnlock(heap);
    if (error != ERROR_NO_MORE_ITEMS)
        throw OSError(error);
    return used;
}
