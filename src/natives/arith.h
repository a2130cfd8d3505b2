// The one arithmetic routine and the one equality and ordering routines.
// Every native that adds, compares or orders values goes through these.
//
// The number cases (integer and decimal operands) are defined inline here
// once: the natives reach them through arithmetic(), equal_values() and
// compare_values(), and the evaluator calls them directly for infix
// operators, so the two paths cannot answer differently.
#pragma once
#include "core/cell.h"

enum ArithOp { ARITH_ADD, ARITH_SUBTRACT, ARITH_MULTIPLY, ARITH_DIVIDE, ARITH_REMAINDER, ARITH_POWER };

// 64-bit two's complement integer operations.  Division and remainder take
// b != 0; the one overflowing case (the most negative integer by -1) wraps.
inline int64_t wrap_add(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }
inline int64_t wrap_sub(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }
inline int64_t wrap_mul(int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }
inline int64_t wrap_div(int64_t a, int64_t b) { return b == -1 ? wrap_sub(0, a) : a / b; }
inline int64_t wrap_rem(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// a op b for two integers, add to remainder.  False (nothing written) for
// what needs the full routine: a zero divisor (an error) and power.  An
// inexact quotient becomes a decimal: 7 / 2 is 3.5, 6 / 3 is 2.
inline bool integer_arith(Cell *out, int64_t a, int64_t b, int op) {
    switch (op) {
    case ARITH_ADD: *out = make_integer(wrap_add(a, b)); return true;
    case ARITH_SUBTRACT: *out = make_integer(wrap_sub(a, b)); return true;
    case ARITH_MULTIPLY: *out = make_integer(wrap_mul(a, b)); return true;
    case ARITH_DIVIDE:
        if (b == 0) return false;
        if (wrap_rem(a, b) == 0) *out = make_integer(wrap_div(a, b));
        else *out = make_decimal((double)a / (double)b);
        return true;
    case ARITH_REMAINDER:
        if (b == 0) return false;
        *out = make_integer(wrap_rem(a, b));
        return true;
    default: return false;
    }
}

// a op b for two decimals, add to divide; false for a zero divisor (an
// error), remainder and power.
inline bool decimal_arith(Cell *out, double a, double b, int op) {
    switch (op) {
    case ARITH_ADD: *out = make_decimal(a + b); return true;
    case ARITH_SUBTRACT: *out = make_decimal(a - b); return true;
    case ARITH_MULTIPLY: *out = make_decimal(a * b); return true;
    case ARITH_DIVIDE:
        if (b == 0.0) return false;
        *out = make_decimal(a / b);
        return true;
    default: return false;
    }
}

inline double number_as_double(const Cell &c) { return c.type == T_INTEGER ? (double)c.u.i : c.u.d; }

// a op b for two numbers (integer or decimal): integers with integers,
// anything with a decimal as decimals.  False where number_arith has no
// inline answer.
inline bool number_arith(Cell *out, const Cell &a, const Cell &b, int op) {
    if (a.type == T_INTEGER && b.type == T_INTEGER) return integer_arith(out, a.u.i, b.u.i, op);
    return decimal_arith(out, number_as_double(a), number_as_double(b), op);
}

template <class T> inline int cmp3(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Equality of two numbers: an integer equals a decimal of the same value.
inline bool equal_numbers(const Cell &a, const Cell &b) {
    if (a.type == T_INTEGER && b.type == T_INTEGER) return a.u.i == b.u.i;
    if (a.type == T_DECIMAL && b.type == T_DECIMAL) return a.u.d == b.u.d;
    return number_as_double(a) == number_as_double(b);
}

// Ordering of an integer and a decimal (either way round) in long double,
// which holds every 64-bit integer exactly.  Out of line, so that the
// comparison of two integers or two decimals stays small where it is used.
[[gnu::noinline]] inline int compare_mixed_numbers(const Cell &a, const Cell &b) {
    long double x = a.type == T_INTEGER ? (long double)a.u.i : a.u.d;
    long double y = b.type == T_INTEGER ? (long double)b.u.i : b.u.d;
    return cmp3(x, y);
}

// Ordering of two numbers, -1, 0 or +1 (0 also for a NaN).
[[gnu::always_inline]] inline int compare_numbers(const Cell &a, const Cell &b) {
    if (a.type == T_INTEGER && b.type == T_INTEGER) return cmp3(a.u.i, b.u.i);
    if (a.type == T_DECIMAL && b.type == T_DECIMAL) return cmp3(a.u.d, b.u.d);
    return compare_mixed_numbers(a, b);
}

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
