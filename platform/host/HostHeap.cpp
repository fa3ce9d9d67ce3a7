/*
 * Raises the C library's heap trim threshold to 32 MB where mallopt offers one.
 */
#include "platform/host/HostHeap.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void hostKeepFreedHeapForReuse()
{
#if defined(M_TRIM_THRESHOLD)
    constexpr int keptBytes = 32 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptBytes);
#endif
}
