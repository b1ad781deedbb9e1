#pragma once
// Linked into a test program, allocation_budget.cpp replaces the global allocation functions:
// once armed, an allocation that would take the bytes allocated since arming past the budget
// throws std::bad_alloc, as a machine out of memory would.

#include <cstddef>

void ArmAllocationBudget(std::size_t bytes);
void DisarmAllocationBudget();
// Whether an allocation was refused since the budget was last armed.
bool AllocationBudgetRefused();
