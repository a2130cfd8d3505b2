// Date and time fields by name (year, month, day, date, time, weekday,
// yearday, zone; hour, minute, second), and dates built from blocks.
//
// Field names compare without case.  Dates built from blocks or changed
// through paths keep the seconds they are given without normalising them;
// only the day number is recomputed, so months and days out of range roll
// over into the neighbouring months and years.
#include "natives/date_fields.h"
#include "core/context.h"
#include "core/series.h"
#include "eval/error.h"
#include <cmath>
#include <strings.h>

static bool is(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

int64_t integer_of_item(const Cell &v) {
    switch (v.type) {
    case T_INTEGER: case T_CHAR: return v.u.i;
    case T_DECIMAL: return round_half_away(v.u.d);
    default: return 0;
    }
}

static bool get_time_field(Cell *out, const Cell &v, const char *f) {
    int64_t s = v.u.time.secs;
    if (is(f, "hour")) *out = make_integer(s / 3600);
    else if (is(f, "minute")) *out = make_integer((s % 3600) / 60);
    else if (is(f, "second")) *out = make_decimal((double)(s % 60) + v.nanos / 1e9);
    else return false;
    return true;
}

bool get_date_time_field(Cell *out, const Cell &v, Sym name) {
    const char *f = sym_text(name);
    if (v.type == T_TIME) return get_time_field(out, v, f);
    int64_t year;
    int month, day;
    civil_from_days(v.u.date.day, &year, &month, &day);
    if (is(f, "year")) *out = make_integer(year);
    else if (is(f, "month")) *out = make_integer(month);
    else if (is(f, "day")) *out = make_integer(day);
    else if (is(f, "date")) *out = make_date(v.u.date.day, false, 0, 0, 0);
    else if (is(f, "time")) *out = (v.flags & CF_HAS_TIME) ? make_time(v.u.date.secs, v.nanos) : cell_clear();
    else if (is(f, "weekday")) *out = make_integer(weekday_of(v.u.date.day));
    else if (is(f, "yearday")) *out = make_integer(v.u.date.day - days_from_civil(year, 1, 1) + 1);
    else if (is(f, "zone")) *out = make_time((int64_t)v.u.date.zone * 60, 0);
    else return false;
    return true;
}

// The new year, month or day: an integer as it is, a decimal truncated, a
// char its code; other values count as 0.
static int64_t component_of(const Cell &v) {
    if (v.type == T_DECIMAL) return std::isfinite(v.u.d) && std::fabs(v.u.d) < 9e18 ? (int64_t)v.u.d : 0;
    return v.type == T_INTEGER || v.type == T_CHAR ? v.u.i : 0;
}

static void set_time_of_day(Cell *d, const Cell &v) {
    switch (v.type) {
    case T_NONE:
        d->flags &= ~CF_HAS_TIME;
        d->u.date.secs = 0, d->nanos = 0, d->u.date.zone = 0;
        return;
    case T_TIME: d->u.date.secs = v.u.time.secs, d->nanos = v.nanos; break;
    case T_DATE: d->u.date.secs = v.u.date.secs, d->nanos = v.nanos; break;
    case T_INTEGER: d->u.date.secs = v.u.i, d->nanos = 0; break;
    case T_DECIMAL: {
        double fl = std::floor(v.u.d);
        d->u.date.secs = round_half_away(fl);
        d->nanos = (int32_t)round_half_away((v.u.d - fl) * 1e9);
        break;
    }
    default: raise_error("invalid-arg", "time");
    }
    d->flags |= CF_HAS_TIME;
}

// A year, month or day a date may be built from (see CALENDAR_LIMIT).
static int64_t calendar_value(int64_t n) {
    if (n < -CALENDAR_LIMIT || n > CALENDAR_LIMIT) raise_error("out-of-range");
    return n;
}

// A zone in minutes: within a 32-bit count, as the scanner reads them.
constexpr int64_t ZONE_LIMIT = (int64_t)1 << 30;
static int32_t zone_minutes(int64_t minutes) {
    if (minutes < -ZONE_LIMIT || minutes > ZONE_LIMIT) raise_error("out-of-range");
    return (int32_t)minutes;
}

bool set_date_field(Cell *d, Sym name, const Cell &v) {
    const char *f = sym_text(name);
    if (is(f, "year") || is(f, "month") || is(f, "day")) {
        int64_t year;
        int m, dd;
        civil_from_days(d->u.date.day, &year, &m, &dd);
        int64_t month = m, day = dd, n = calendar_value(component_of(v));
        if (is(f, "year")) year = n;
        else if (is(f, "month")) month = n;
        else day = n;
        d->u.date.day = days_from_civil(year, month, day);
    } else if (is(f, "date")) {
        if (v.type != T_DATE) raise_error("invalid-arg", "date");
        d->u.date.day = v.u.date.day;
    } else if (is(f, "time")) {
        set_time_of_day(d, v);
    } else if (is(f, "zone")) {
        if (v.type == T_TIME) d->u.date.zone = zone_minutes(v.u.time.secs / 60);
        else if (v.type == T_DATE) d->u.date.zone = v.u.date.zone;
        // Hours: an hour count already past the limit is refused as it stands,
        // before multiplying could overflow.
        else if (v.type == T_INTEGER)
            d->u.date.zone = zone_minutes(v.u.i < -ZONE_LIMIT || v.u.i > ZONE_LIMIT ? v.u.i : v.u.i * 60);
        else raise_error("invalid-arg", "zone");
    } else {
        return false;
    }
    return true;
}

bool date_from_block(Cell *out, const Cell &block) {
    int64_t n = cell_len(block);
    if (n < 3 || n > 5) return false;
    const Cell *v = block.u.ser.s->cells + cell_index(block);
    int64_t first = integer_of_item(v[0]), month = integer_of_item(v[1]), third = integer_of_item(v[2]);
    if (month < 1 || month > 12) return false;
    // A first value above 99 is the year; otherwise the order is day month year.
    int64_t year = first > 99 ? first : third, day = first > 99 ? third : first;
    if (year < 0 || year > 9999) return false;
    calendar_value(day);
    if (n >= 4 && v[3].type != T_TIME) return false;
    if (n == 5 && v[4].type != T_TIME) return false;
    *out = make_date(days_from_civil(year, month, day), n >= 4, n >= 4 ? v[3].u.time.secs : 0, 0,
                     n == 5 ? (int32_t)(v[4].u.time.secs / 60) : 0);
    return true;
}
