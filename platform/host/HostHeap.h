// How the C library's heap behaves in this process.
#pragma once

// Keeps up to 32 MB of freed memory at the top of the heap for reuse instead of handing it back
// to the system at once. The software GL driver allocates and frees a few megabytes for every
// batch it draws; with the library's default the heap shrinks after each and grows again at the
// next, and every page of it faults in anew (under Mesa's software renderer that was two thirds
// of a frame at the main menu). Call before the window opens. Does nothing where the C library
// has no such setting.
void hostKeepFreedHeapForReuse();
