// Date and time fields by name (year, month, day, date, time, weekday,
// yearday, zone; hour, minute, second).
#include "natives/date_fields.h"
#include "core/context.h"
#include "eval/error.h"
#include <cmath>
#include <strings.h>

static bool is(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

bool get_date_time_field(Cell *out, const Cell &v, Sym name) {
    const char *f = sym_text(name);
    if (v.type == T_TIME) {
        int64_t s = v.u.time.secs;
        if (is(f, "hour")) *out = make_integer(s / 3600);
        else if (is(f, "minute")) *out = make_integer((s % 3600) / 60);
        else if (is(f, "second")) *out = make_decimal((double)(s % 60) + v.nanos / 1e9);
        else return false;
        return true;
    }
    int64_t year;
    int month, day;
    civil_from_days(v.u.date.day, &year, &month, &day);
    bool has_time = v.flags & CF_HAS_TIME;
    if (is(f, "year")) *out = make_integer(year);
    else if (is(f, "month")) *out = make_integer(month);
    else if (is(f, "day")) *out = make_integer(day);
    else if (is(f, "date")) *out = make_date(v.u.date.day, false, 0, 0, 0);
    else if (is(f, "time")) *out = has_time ? make_time(v.u.date.secs, v.nanos) : cell_clear();
    else if (is(f, "weekday")) *out = make_integer(weekday_of(v.u.date.day));
    else if (is(f, "yearday")) *out = make_integer(v.u.date.day - days_from_civil(year, 1, 1) + 1);
    else if (is(f, "zone")) *out = make_time((int64_t)v.u.date.zone * 60, 0);
    else return false;
    return true;
}

static int64_t round_half_away(double d) {
    double m = std::fabs(d), c = std::ceil(m);
    if (c - m > 0.5) c -= 1;
    return (int64_t)(d < 0 ? -c : c);
}

bool set_date_field(Cell *d, Sym name, const Cell &v) {
    const char *f = sym_text(name);
    int64_t year;
    int month, day;
    civil_from_days(d->u.date.day, &year, &month, &day);
    if (is(f, "year") || is(f, "month") || is(f, "day")) {
        int64_t n = v.u.i;
        if (is(f, "year")) year = n;
        else if (is(f, "month")) month = (int)n;
        else day = (int)n;
        d->u.date.day = days_from_civil(year, month, day);
    } else if (is(f, "date")) {
        if (v.type != T_DATE) raise_error("invalid-arg", "date");
        d->u.date.day = v.u.date.day;
    } else if (is(f, "time")) {
        switch (v.type) {
        case T_NONE:
            d->flags &= ~CF_HAS_TIME, d->u.date.secs = 0, d->nanos = 0, d->u.date.zone = 0;
            return true;
        case T_TIME: d->u.date.secs = v.u.time.secs, d->nanos = v.nanos; break;
        case T_DATE: d->u.date.secs = v.u.date.secs, d->nanos = v.nanos; break;
        case T_INTEGER: d->u.date.secs = v.u.i, d->nanos = 0; break;
        case T_DECIMAL: {
            double fl = std::floor(v.u.d);
            d->u.date.secs = (int64_t)fl;
            d->nanos = (int32_t)round_half_away((v.u.d - fl) * 1e9);
            break;
        }
        default: raise_error("invalid-arg", "time");
        }
        d->flags |= CF_HAS_TIME;
    } else if (is(f, "zone")) {
        if (v.type == T_TIME) d->u.date.zone = (int32_t)(v.u.time.secs / 60);
        else if (v.type == T_DATE) d->u.date.zone = v.u.date.zone;
        else if (v.type == T_INTEGER) d->u.date.zone = (int32_t)(v.u.i * 60);
        else raise_error("invalid-arg", "zone");
    } else {
        return false;
    }
    return true;
}
