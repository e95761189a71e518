#include "platform/LargePages.h"

// Windows gives large pages only to memory allocated for them (VirtualAlloc with MEM_LARGE_PAGES,
// which needs the "Lock pages in memory" privilege); memory already allocated takes no advice.
void AdviseLargePages(void* AStart, size_t ALength) noexcept {
    (void)AStart;
    (void)ALength;
}
