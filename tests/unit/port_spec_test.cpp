// form_spec_url: the url! or file! that read and write make of an object
// spec, by the block-spec rules for each field.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/context.h"
#include "core/gc.h"
#include "core/series.h"
#include "ports/port.h"

namespace {

// A name and value to set in a spec object's context under that name.
struct Field {
    const char *name;
    Cell value;
};

// Makes a series of the given type from a C string, with the length taken by strlen; the type
// defaults to string!, and the cases pass T_FILE where a field must be file!.
Cell text(const char *s, int type = T_STRING) { return make_string_n(s, (int64_t)std::strlen(s), type); }

// Builds a fresh context with no parent and wraps it as an object before any field is set, so the
// cases rely on the object seeing words added to its context afterwards. Fields are set in table
// order.
Cell spec_object(const std::vector<Field> &fields) {
    Context *ctx = context_new(nullptr);
    Cell obj = make_object(ctx);
    for (const Field &f : fields) context_set_text(ctx, f.name, f.value);
    return obj;
}

// The formed value as "type:text", or "none".
std::string formed(const Cell &v) {
    // Any other value is read as a series, taking its bytes and length directly.
    if (v.type == T_NONE) return "none";
    std::string text((const char *)v.u.ser.s->bytes, (size_t)v.u.ser.s->length);
    // Only url! and file! get a readable label; anything else shows as "?:" so a wrong type is
    // visible in the failure message.
    return (v.type == T_URL ? "url:" : v.type == T_FILE ? "file:" : "?:") + text;
}

}  // namespace

// The cases cover a port-id of 0 and a pass without a user, both of which leave the url as if they
// were absent. A file! target beside a path gives /t, while a string target after a path gives
// /p/t. A tcp or Console scheme gives none, as does a scheme written as a string rather than a
// word. A file scheme with a path and target, or a lone target, gives a file!.
TEST(ports, FormSpecUrlOfObjectSpecs) {
    gc_start();
    // One http word is shared by every case that needs it.
    Cell http = make_word(T_WORD, "http");
    struct Case {
        std::vector<Field> fields;
        const char *expected;
    } cases[] = {
        {{{"scheme", http}, {"host", text("h")}}, "url:http://h/"},
        {{{"scheme", http}, {"host", text("h")}, {"port-id", make_integer(81)}}, "url:http://h:81/"},
        {{{"scheme", http}, {"host", text("h")}, {"user", text("u")}}, "url:http://u@h/"},
        {{{"scheme", http}, {"host", text("h")}, {"user", text("u")}, {"pass", text("p")}, {"port-id", make_integer(8)}},
         "url:http://u:p@h:8/"},
        {{{"scheme", http}, {"host", text("h")}, {"pass", text("p")}}, "url:http://h/"},
        {{{"scheme", http}, {"host", text("h")}, {"port-id", make_integer(0)}}, "url:http://h/"},
        {{{"scheme", http}, {"host", text("h")}, {"target", text("t", T_FILE)}}, "url:http://h/t"},
        {{{"scheme", http}, {"host", text("h")}, {"target", text("/t", T_FILE)}, {"path", text("/p/", T_FILE)}},
         "url:http://h/t"},
        {{{"scheme", http}, {"host", text("h")}, {"path", text("/p/", T_FILE)}, {"target", text("t")}},
         "url:http://h/p/t"},
        {{{"scheme", http}, {"host", text("h")}, {"path", text("p/", T_FILE)}, {"target", text("t")}},
         "url:http://h/p/t"},
        {{{"scheme", make_word(T_WORD, "tcp")}, {"host", text("h")}}, "none"},
        {{{"scheme", make_word(T_WORD, "Console")}}, "none"},
        {{{"scheme", make_word(T_WORD, "file")}, {"path", text("/d/", T_FILE)}, {"target", text("f")}}, "file:/d/f"},
        {{{"target", text("f", T_FILE)}}, "file:f"},
        {{{"scheme", make_word(T_WORD, "file")}}, "none"},
        {{{"scheme", text("http")}, {"host", text("h")}}, "none"},
    };
    // Each case gets a new object, so no field carries over from an earlier case.
    for (const Case &c : cases) EXPECT_EQ(formed(form_spec_url(spec_object(c.fields))), c.expected);
    // A value that is not an object forms to none.
    EXPECT_EQ(formed(form_spec_url(make_integer(1))), "none");
}
