// Dates and times: the fields paths read and write, the date built from a
// block (make date!, to date!), and the integer reading of block items that
// dates, times, tuples and pairs share.
#pragma once
#include "core/cell.h"

// Reads field `name` of a date! or time! into *out; false for an unknown name.
bool get_date_time_field(Cell *out, const Cell &value, Sym name);
// Sets field `name` of the date! in *date; false for an unknown name
// (raises "invalid-arg" for a value the field cannot take).
bool set_date_field(Cell *date, Sym name, const Cell &value);

// A date from three to five values of a block from its index (day month
// year or year month day, then a time and a zone); false when they do not
// make one.
bool date_from_block(Cell *out, const Cell &block);

// An item of a spec block read as an integer: an integer! itself, a decimal!
// rounded half away from zero, a char! its code, anything else 0.
int64_t integer_of_item(const Cell &v);

