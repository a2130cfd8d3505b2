// Fields of dates and times, read and written through paths.
#pragma once
#include "core/cell.h"

// Reads field `name` of a date! or time! into *out; false for an unknown name.
bool get_date_time_field(Cell *out, const Cell &value, Sym name);
// Sets field `name` of the date! in *date; false for an unknown name
// (raises "invalid-arg" for a value the field cannot take).
bool set_date_field(Cell *date, Sym name, const Cell &value);
