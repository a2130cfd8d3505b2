// Reading and writing facets of face objects.
//
// Facets are looked up by name without regard to case; a missing facet, or
// a face that is not an object, reads as none!.  Typed readers answer false
// when the facet has another datatype, so callers fall back to defaults.
#pragma once
#include "core/cell.h"
#include "graphics/raster.h"

// A copy of the facet's value (none! when missing).
Cell facet(const Cell &obj, const char *name);
// Sets the facet, adding it to the object when it is missing.
void set_facet(const Cell &obj, const char *name, const Cell &value);
bool facet_pair(const Cell &obj, const char *name, int64_t *x, int64_t *y);
bool facet_color(const Cell &obj, const char *name, Rgb *c);
bool facet_int(const Cell &obj, const char *name, int64_t *n);
// True when v is the word (of any word type) spelled name, ignoring case.
bool is_word_named(const Cell &v, const char *name);
// True when v is that word, or a block holding it.
bool word_or_block_has(const Cell &v, const char *name);
// Same object (same context).
inline bool same_face(const Cell &a, const Cell &b) { return a.type == T_OBJECT && b.type == T_OBJECT && a.u.ctx == b.u.ctx; }
// The face's text as a C string (empty when it is not a string).
const char *face_text(const Cell &face);
Rgb rgb_of(const Cell &tuple);
