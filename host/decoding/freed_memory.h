#pragma once

// Asks the allocator to give memory that was freed back to the system. Decoded clips leave many
// large freed blocks in the allocator's arenas, which it would otherwise keep for the process.
void returnFreedMemory();
