// Arithmetic over integer! and decimal! operands, and the six arithmetic actions.
#include "natives/arith.h"
#include "eval/natives.h"
#include <cmath>

static const char *op_name(int op) {
    static const char *const names[] = {"add", "subtract", "multiply", "divide", "remainder", "power"};
    return (op >= 0 && op <= ARITH_POWER) ? names[op] : "arithmetic";
}

// "cannot-use" names the left operand's type, or the right one's when the
// left is a number, time, date or money.
[[noreturn]] static void cannot_use(const Cell &l, const Cell &r, int op) {
    int t = l.type;
    if (t == T_INTEGER || t == T_DECIMAL || t == T_TIME || t == T_DATE || t == T_MONEY) t = r.type;
    const Cell &named = t == l.type ? l : r;
    if (named.type == T_DATATYPE) t = (int)named.u.dt;
    raise_error("cannot-use", op_name(op), type_name(t));
}

static double to_double(const Cell &c) { return c.type == T_INTEGER ? (double)c.u.i : c.u.d; }

static void integer_op(Cell *out, int64_t a, int64_t b, int op) {
    uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    switch (op) {
    case ARITH_ADD: *out = make_integer((int64_t)(ua + ub)); return;
    case ARITH_SUBTRACT: *out = make_integer((int64_t)(ua - ub)); return;
    case ARITH_MULTIPLY: *out = make_integer((int64_t)(ua * ub)); return;
    case ARITH_DIVIDE:
        if (b == 0) raise_error("divide-by-zero");
        if (b == -1) { *out = make_integer((int64_t)(0 - ua)); return; }
        if (a % b == 0) *out = make_integer(a / b);
        else *out = make_decimal((double)a / (double)b);
        return;
    case ARITH_REMAINDER:
        if (b == 0) raise_error("divide-by-zero");
        *out = make_integer(b == -1 ? 0 : a % b);
        return;
    case ARITH_POWER: *out = make_decimal(std::pow((double)a, (double)b)); return;
    }
}

static void decimal_op(Cell *out, double a, double b, int op) {
    switch (op) {
    case ARITH_ADD: *out = make_decimal(a + b); return;
    case ARITH_SUBTRACT: *out = make_decimal(a - b); return;
    case ARITH_MULTIPLY: *out = make_decimal(a * b); return;
    case ARITH_DIVIDE:
        if (b == 0.0) raise_error("divide-by-zero");
        *out = make_decimal(a / b);
        return;
    case ARITH_REMAINDER: *out = make_decimal(std::fmod(a, b)); return;
    case ARITH_POWER: *out = make_decimal(std::pow(a, b)); return;
    }
}

void arithmetic(Cell *result, const Cell &l, const Cell &r, int op) {
    if (op < ARITH_ADD || op > ARITH_POWER) cannot_use(l, r, op);
    if (l.type == T_INTEGER && r.type == T_INTEGER) return integer_op(result, l.u.i, r.u.i, op);
    if (is_number(l) && is_number(r)) return decimal_op(result, to_double(l), to_double(r), op);
    cannot_use(l, r, op);
}

template <int OP> static void n_arith(Cell *out, Cell *args, int) { arithmetic(out, args[0], args[1], OP); }

extern const NativeRow arithmetic_natives[] = {
    {"add", n_arith<ARITH_ADD>},
    {"subtract", n_arith<ARITH_SUBTRACT>},
    {"multiply", n_arith<ARITH_MULTIPLY>},
    {"divide", n_arith<ARITH_DIVIDE>},
    {"remainder", n_arith<ARITH_REMAINDER>},
    {"power", n_arith<ARITH_POWER>},
    {nullptr, nullptr},
};
