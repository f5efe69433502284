// testlib.cpp - a library for the kernel's tests: two exports and a
// counter that starts at zero each time the library is loaded.
#include "win16.h"

static INT16 nBumps;

W16EXPORT INT16 CALLBACK TESTBUMP(void) { return ++nBumps; }

W16EXPORT INT16 CALLBACK TESTANSWER(void) { return 42; }
