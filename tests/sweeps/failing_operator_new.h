// A failing global operator new for the standard allocation sweep: the test
// program replaces operator new, and a test can make the n-th allocation of
// the standard library from now on throw std::bad_alloc. The module sees the
// replacement where the system lets a program's operator new stand for the
// libraries' own (ELF systems); elsewhere standard_allocation_failures_reach_the_module()
// says no. Single-threaded, like the host.
#pragma once

namespace tvk3_sweep {

bool standard_allocation_failures_reach_the_module();
// The allocation after n further successful ones throws (once); negative: never.
void fail_standard_allocation_after(long n);
// Allocation requests through operator new since the program started.
long standard_allocation_requests();

}  // namespace tvk3_sweep
