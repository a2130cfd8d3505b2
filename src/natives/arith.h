// The one arithmetic routine and the one equality and ordering routines.
// Every native that adds, compares or orders values goes through these.
#pragma once
#include "core/cell.h"

enum ArithOp { ARITH_ADD, ARITH_SUBTRACT, ARITH_MULTIPLY, ARITH_DIVIDE, ARITH_REMAINDER, ARITH_POWER };

// Writes left op right into *result; raises "cannot-use" or "divide-by-zero".
void arithmetic(Cell *result, const Cell &left, const Cell &right, int op);
// Equality: non-strict treats an integer and an equal decimal as equal.
bool equal_values(const Cell &a, const Cell &b, bool strict);
// Ordering: -1, 0 or +1; 0 also for pairs that do not order.
int compare_values(const Cell &a, const Cell &b);
// The find equality (natives/search.cpp: find, select, the set natives,
// parse): a datatype matches elements of that type; without case_sensitive,
// chars and strings compare with ASCII letters folded; everything else by
// non-strict equality.
bool find_equal(const Cell &e, const Cell &v, bool case_sensitive);
