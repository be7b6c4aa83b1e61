/*
 * Passes zero to malloc_trim, so no spare memory is kept at the heap's top.
 */
#include "freed_memory.h"

#include <malloc.h>

void returnFreedMemory()
{
    malloc_trim(0);
}
