/*
 * Thin calls into glibc's mallopt and malloc_trim.
 */
#include "platform/util/HeapArenas.h"

#include <malloc.h>

namespace jss {

void limitHeapArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

void returnFreeHeap()
{
    malloc_trim(0);
}

} // namespace jss
