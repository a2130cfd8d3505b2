// The arithmetic engine: the one routine that adds, subtracts, multiplies,
// divides, takes remainders and raises powers over two scalar operands, and
// the six actions that expose it (`for` calls it too, always with add).
//
// arithmetic() dispatches on the left operand's type; each family below then
// looks at the right operand and answers false when it does not take the pair,
// which becomes "cannot-use".  Integer results wrap in 64-bit two's
// complement; every double that becomes an integer goes through
// round_half_away, which saturates at the 64-bit limits (NaN gives 0).
// Operands are never modified: results are built in fresh cells or copies.
#include "natives/arith.h"
#include "eval/natives.h"
#include <cmath>

static constexpr int64_t NANOS_PER_SECOND = 1000000000;
static constexpr int64_t SECONDS_PER_DAY = 86400;

static const char *op_name(int op) {
    static const char *const names[] = {"add", "subtract", "multiply", "divide", "remainder", "power"};
    return (op >= 0 && op <= ARITH_POWER) ? names[op] : "arithmetic";
}

// "cannot-use" names the left operand's type, or the right one's when the
// left is a number, time, date or money; a datatype! operand is named by the
// datatype it holds.
[[noreturn]] static void cannot_use(const Cell &l, const Cell &r, int op) {
    bool name_right = l.type == T_INTEGER || l.type == T_DECIMAL || l.type == T_TIME || l.type == T_DATE ||
                      l.type == T_MONEY;
    const Cell &named = name_right ? r : l;
    int t = named.type == T_DATATYPE ? (int)named.u.dt : named.type;
    raise_error("cannot-use", op_name(op), type_name(t));
}

static double to_double(const Cell &c) { return number_as_double(c); }
static int64_t trunc_to_int(double v) { return round_half_away(std::trunc(v)); }

// ---- numbers ------------------------------------------------------------------------

static void integer_op(Cell *out, int64_t a, int64_t b, int op) {
    if (integer_arith(out, a, b, op)) return;
    if (op == ARITH_POWER) *out = make_decimal(std::pow((double)a, (double)b));
    else raise_error("divide-by-zero");
}

// A decimal remainder by zero is not an error: fmod answers NaN.
static void decimal_op(Cell *out, double a, double b, int op) {
    if (decimal_arith(out, a, b, op)) return;
    switch (op) {
    case ARITH_REMAINDER: *out = make_decimal(std::fmod(a, b)); return;
    case ARITH_POWER: *out = make_decimal(std::pow(a, b)); return;
    default: raise_error("divide-by-zero");
    }
}

// ---- tuples ---------------------------------------------------------------------------
// Bytes past a tuple's length are read as stored: a tuple of three or fewer
// components holds 255 in its fourth byte, so 1.2.3 + 1.2.3.4 is 2.4.6.3.

static uint8_t clamp_byte(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : (uint8_t)v); }
static uint8_t clamp_byte(double v) { return !(v > 0.0) ? 0 : (v > 255.0 ? 255 : (uint8_t)v); }  // NaN gives 0

static void set_tuple_length(Cell *t, int len) {
    t->tuple_len = (uint8_t)len;
    if (len <= 3) t->u.tuple[3] = 255;
}

// Byte by byte over the longer length: sums and differences wrap, products
// saturate, division and remainder by a zero byte give 0.
static bool tuple_with_tuple(Cell *out, const Cell &l, const Cell &r, int op) {
    int n = l.tuple_len > r.tuple_len ? l.tuple_len : r.tuple_len;
    if (n > 10) n = 10;
    Cell t = cell_of(T_TUPLE);
    for (int i = 0; i < n; i++) {
        int a = l.u.tuple[i], b = r.u.tuple[i], v = 0;
        switch (op) {
        case ARITH_ADD: v = (a + b) & 255; break;
        case ARITH_SUBTRACT: v = (a - b) & 255; break;
        case ARITH_MULTIPLY: v = a * b > 255 ? 255 : a * b; break;
        case ARITH_DIVIDE: v = b ? a / b : 0; break;
        case ARITH_REMAINDER: v = b ? a % b : 0; break;
        case ARITH_POWER: v = 0; break;
        }
        t.u.tuple[i] = (uint8_t)v;
    }
    set_tuple_length(&t, n);
    *out = t;
    return true;
}

// Each component with the number, clamped to 0..255 (except the remainder).
// A decimal is truncated for the integer operations: 10.10.10 * 1.5 is 10.10.10.
static bool tuple_with_number(Cell *out, const Cell &l, const Cell &r, int op) {
    double d = to_double(r);
    int64_t k = r.type == T_INTEGER ? r.u.i : trunc_to_int(d);
    Cell t = l;
    int n = l.tuple_len > 10 ? 10 : l.tuple_len;
    for (int i = 0; i < n; i++) {
        int64_t a = t.u.tuple[i];
        switch (op) {
        case ARITH_ADD: t.u.tuple[i] = clamp_byte(wrap_add(a, k)); break;
        case ARITH_SUBTRACT: t.u.tuple[i] = clamp_byte(wrap_sub(a, k)); break;
        case ARITH_MULTIPLY: t.u.tuple[i] = clamp_byte(wrap_mul(a, k)); break;
        case ARITH_DIVIDE: t.u.tuple[i] = d == 0.0 ? 0 : clamp_byte(std::floor((double)a / d)); break;
        case ARITH_REMAINDER: t.u.tuple[i] = (uint8_t)(k == 0 ? 0 : wrap_rem(a, k)); break;
        case ARITH_POWER: break;
        }
    }
    set_tuple_length(&t, n);
    *out = t;
    return true;
}

// number * tuple scales with the full decimal and rounds; products above 255
// saturate, negative ones keep their low eight bits (-1 * 1.2.3 is 255.254.253).
static void number_times_tuple(Cell *out, double d, const Cell &tuple) {
    Cell t = tuple;
    int n = tuple.tuple_len > 10 ? 10 : tuple.tuple_len;
    for (int i = 0; i < n; i++) {
        double v = t.u.tuple[i] * d;
        t.u.tuple[i] = (uint8_t)(v > 255.0 ? 255 : round_half_away(v));
    }
    set_tuple_length(&t, n);
    *out = t;
}

// ---- pairs -----------------------------------------------------------------------------

static bool pair_with_pair(Cell *out, const Cell &l, const Cell &r, int op) {
    int64_t x1 = l.u.pair.x, y1 = l.u.pair.y, x2 = r.u.pair.x, y2 = r.u.pair.y;
    switch (op) {
    case ARITH_ADD: *out = make_pair(wrap_add(x1, x2), wrap_add(y1, y2)); return true;
    case ARITH_SUBTRACT: *out = make_pair(wrap_sub(x1, x2), wrap_sub(y1, y2)); return true;
    case ARITH_MULTIPLY: *out = make_pair(wrap_mul(x1, x2), wrap_mul(y1, y2)); return true;
    case ARITH_DIVIDE:
        if (x2 == 0 || y2 == 0) raise_error("divide-by-zero");
        *out = make_pair(wrap_div(x1, x2), wrap_div(y1, y2));
        return true;
    default: return false;
    }
}

// Shared by pair op number and number op pair (commutative cases only).
// Dividing a pair by zero raises, as dividing by a pair with a zero coordinate does.
static bool pair_with_number(Cell *out, const Cell &pair, double d, int op) {
    int64_t x = pair.u.pair.x, y = pair.u.pair.y;
    switch (op) {
    case ARITH_ADD: *out = make_pair(wrap_add(x, round_half_away(d)), wrap_add(y, round_half_away(d))); return true;
    case ARITH_SUBTRACT:
        *out = make_pair(wrap_sub(x, round_half_away(d)), wrap_sub(y, round_half_away(d)));
        return true;
    case ARITH_MULTIPLY: *out = make_pair(trunc_to_int((double)x * d), trunc_to_int((double)y * d)); return true;
    case ARITH_DIVIDE:
        if (d == 0.0) raise_error("divide-by-zero");
        *out = make_pair(trunc_to_int((double)x / d), trunc_to_int((double)y / d));
        return true;
    default: return false;
    }
}

// ---- chars ------------------------------------------------------------------------------

static bool char_with(Cell *out, const Cell &l, const Cell &r, int op) {
    if (r.type != T_INTEGER || (op != ARITH_ADD && op != ARITH_SUBTRACT)) return false;
    int64_t delta = op == ARITH_ADD ? r.u.i : wrap_sub(0, r.u.i);
    *out = make_char((int)((l.u.i + (delta & 255)) & 255));
    return true;
}

// ---- times --------------------------------------------------------------------------------
// Seconds and nanoseconds are separate fields.  Sums and differences of two
// times carry between them, so that both parts of the result share one sign
// (1.9 - 0.95 seconds is 0.95 seconds, not 1 second and -50 milliseconds).

static int64_t total_nanos(const Cell &t) {
    return wrap_add(wrap_mul(t.u.time.secs, NANOS_PER_SECOND), t.nanos);
}

static Cell time_from_nanos(int64_t v) {
    return make_time(v / NANOS_PER_SECOND, (int32_t)(v % NANOS_PER_SECOND));
}

static bool time_with_time(Cell *out, const Cell &l, const Cell &r, int op) {
    switch (op) {
    case ARITH_ADD:
        *out = time_from_nanos(wrap_add(total_nanos(l), total_nanos(r)));
        return true;
    case ARITH_SUBTRACT:
        *out = time_from_nanos(wrap_sub(total_nanos(l), total_nanos(r)));
        return true;
    case ARITH_DIVIDE: {
        int64_t b = total_nanos(r);
        if (b == 0) raise_error("divide-by-zero");
        *out = make_integer(wrap_div(total_nanos(l), b));
        return true;
    }
    default: return false;
    }
}

// Adding a number adds whole seconds; multiplying and dividing scale the
// total in nanoseconds.  Shared by time op number and number op time.
static bool time_with_number(Cell *out, const Cell &t, double d, int op) {
    switch (op) {
    case ARITH_ADD: *out = make_time(wrap_add(t.u.time.secs, round_half_away(d)), t.nanos); return true;
    case ARITH_SUBTRACT: *out = make_time(wrap_sub(t.u.time.secs, round_half_away(d)), t.nanos); return true;
    case ARITH_MULTIPLY: *out = time_from_nanos(round_half_away((double)total_nanos(t) * d)); return true;
    case ARITH_DIVIDE:
        if (d == 0.0) raise_error("divide-by-zero");
        *out = time_from_nanos(round_half_away(std::floor((double)total_nanos(t) / d)));
        return true;
    default: return false;
    }
}

// ---- dates -----------------------------------------------------------------------------------

static bool date_add_days(Cell *out, const Cell &date, int64_t days, int op) {
    if (op != ARITH_ADD && op != ARITH_SUBTRACT) return false;
    Cell d = date;
    d.u.date.day = op == ARITH_ADD ? wrap_add(d.u.date.day, days) : wrap_sub(d.u.date.day, days);
    *out = d;
    return true;
}

// Moves the time of day by the time's whole seconds, carrying whole days so
// that the seconds stay in 0..86399.  A date without a time of day cannot.
static bool date_with_time(Cell *out, const Cell &date, const Cell &time, int op) {
    if (op != ARITH_ADD && op != ARITH_SUBTRACT) return false;
    if (!(date.flags & CF_HAS_TIME)) raise_error("cannot-use", op_name(op), "date!");
    int64_t s = op == ARITH_ADD ? wrap_add(date.u.date.secs, time.u.time.secs)
                                : wrap_sub(date.u.date.secs, time.u.time.secs);
    int64_t days = s / SECONDS_PER_DAY, secs = s % SECONDS_PER_DAY;
    if (secs < 0) {
        secs += SECONDS_PER_DAY;
        days -= 1;
    }
    Cell d = date;
    d.u.date.day = wrap_add(d.u.date.day, days);
    d.u.date.secs = secs;
    *out = d;
    return true;
}

// ---- money ------------------------------------------------------------------------------------
// Amounts are counts of ten-thousandths; a number added to money is an amount
// of whole units.

static int64_t money_units(double d) { return round_half_away(d * 10000.0); }

static bool money_with_money(Cell *out, const Cell &l, const Cell &r, int op) {
    switch (op) {
    case ARITH_ADD: *out = make_money(wrap_add(l.u.i, r.u.i)); return true;
    case ARITH_SUBTRACT: *out = make_money(wrap_sub(l.u.i, r.u.i)); return true;
    case ARITH_DIVIDE:
        if (r.u.i == 0) raise_error("divide-by-zero");
        *out = make_decimal((double)l.u.i / (double)r.u.i);
        return true;
    default: return false;
    }
}

static bool money_with_number(Cell *out, const Cell &m, double d, int op) {
    switch (op) {
    case ARITH_ADD: *out = make_money(wrap_add(m.u.i, money_units(d))); return true;
    case ARITH_SUBTRACT: *out = make_money(wrap_sub(m.u.i, money_units(d))); return true;
    case ARITH_MULTIPLY: *out = make_money(round_half_away((double)m.u.i * d)); return true;
    case ARITH_DIVIDE:
        if (d == 0.0) raise_error("divide-by-zero");
        *out = make_money(round_half_away((double)m.u.i / d));
        return true;
    default: return false;
    }
}

// ---- dispatch by the left operand ----------------------------------------------------------------

static bool number_with(Cell *out, const Cell &l, const Cell &r, int op) {
    double d = to_double(l);
    switch (r.type) {
    case T_INTEGER:
        if (l.type == T_INTEGER) integer_op(out, l.u.i, r.u.i, op);
        else decimal_op(out, d, to_double(r), op);
        return true;
    case T_DECIMAL: decimal_op(out, d, r.u.d, op); return true;
    case T_TUPLE:
        if (op != ARITH_MULTIPLY) return false;
        number_times_tuple(out, d, r);
        return true;
    case T_PAIR: return (op == ARITH_ADD || op == ARITH_MULTIPLY) && pair_with_number(out, r, d, op);
    case T_TIME: return (op == ARITH_ADD || op == ARITH_MULTIPLY) && time_with_number(out, r, d, op);
    case T_DATE: return l.type == T_INTEGER && op == ARITH_ADD && date_add_days(out, r, l.u.i, op);
    case T_MONEY:
        if (op == ARITH_SUBTRACT) {
            *out = make_money(wrap_sub(money_units(d), r.u.i));
            return true;
        }
        return (op == ARITH_ADD || op == ARITH_MULTIPLY) && money_with_number(out, r, d, op);
    default: return false;
    }
}

static bool time_with(Cell *out, const Cell &l, const Cell &r, int op) {
    if (r.type == T_TIME) return time_with_time(out, l, r, op);
    if (is_number(r)) return time_with_number(out, l, to_double(r), op);
    return r.type == T_DATE && op == ARITH_ADD && date_with_time(out, r, l, op);
}

static bool date_with(Cell *out, const Cell &l, const Cell &r, int op) {
    switch (r.type) {
    case T_INTEGER: return date_add_days(out, l, r.u.i, op);
    case T_TIME: return date_with_time(out, l, r, op);
    case T_DATE:
        if (op != ARITH_SUBTRACT) return false;
        *out = make_integer(wrap_sub(l.u.date.day, r.u.date.day));
        return true;
    default: return false;
    }
}

void arithmetic(Cell *result, const Cell &l, const Cell &r, int op) {
    if (is_number(l) && is_number(r) && number_arith(result, l, r, op)) return;
    bool done = false;
    if (op >= ARITH_ADD && op <= ARITH_POWER) {
        switch (l.type) {
        case T_INTEGER:
        case T_DECIMAL: done = number_with(result, l, r, op); break;
        case T_TUPLE:
            done = r.type == T_TUPLE ? tuple_with_tuple(result, l, r, op)
                                     : is_number(r) && tuple_with_number(result, l, r, op);
            break;
        case T_PAIR:
            done = r.type == T_PAIR ? pair_with_pair(result, l, r, op)
                                    : is_number(r) && pair_with_number(result, l, to_double(r), op);
            break;
        case T_CHAR: done = char_with(result, l, r, op); break;
        case T_TIME: done = time_with(result, l, r, op); break;
        case T_DATE: done = date_with(result, l, r, op); break;
        case T_MONEY:
            done = r.type == T_MONEY ? money_with_money(result, l, r, op)
                                     : is_number(r) && money_with_number(result, l, to_double(r), op);
            break;
        default: break;
        }
    }
    if (!done) cannot_use(l, r, op);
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
