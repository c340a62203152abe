#pragma once
// The x86 vector intrinsics, for the functions that ask for the instructions
// by their target attributes. Internal to the classing folder.

#if defined(__x86_64__) || defined(__i386__)
// GCC 12 warns of the undefined vectors inside its own intrinsics (its bug
// 105593); the warning is placed in the header, so it is silenced there.
// Clang has neither the bug nor the second warning's name.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
