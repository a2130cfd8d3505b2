ROVAZ [
    title: "ROVAZ Mezzanine Extensions"
    purpose: "Library functions a script reaches for every day: text, numbers, series, dates."
]

; Functions here that evaluate a caller's block do it through do-isolated,
; so their own argument words never meet the caller's words (see the base
; functions of the boot text).

; Lets scripts choose how binaries mold: 16 (the default), 2 or 64.
system/options: make system/options [binary-base: 16]

;-- text -----------------------------------------------------------------------
deline: func [
    "Turns every CR LF and every lone CR of a string into LF; answers the string."
    text [string!] "The string (changed)"
][
    replace/all replace/all text crlf newline cr newline
]

enline: func [
    "Turns every line end of a string into CR LF; answers the string."
    text [string!] "The string (changed)"
][
    replace/all deline text newline crlf
]

split-lines: func [
    "Splits a text into a block of its lines; a line ends at LF, CR LF or CR."
    text [string!] "The text"
    /local lines
][
    if empty? text [return make block! 0]
    lines: split deline copy text newline
    if empty? pick back tail lines 1 [remove back tail lines]
    lines
]

split-by: func [
    "Splits a text at every occurrence of a delimiter text; answers a block of the pieces."
    text [string!] "The text"
    delimiter [string! char!] "What separates the pieces"
    /local pieces pos len
][
    pieces: make block! 8
    len: either char? delimiter [1] [length? delimiter]
    if len = 0 [return reduce [copy text]]
    while [pos: find text delimiter] [
        append pieces copy/part text pos
        text: skip pos len
    ]
    append pieces copy text
]

join-with: func [
    "Reduces a block and forms its values into one string, with a delimiter between them."
    block [block!] "The values"
    delimiter [any-type!] "What goes between two values"
    /local out value first?
][
    out: make string! 32
    first?: true
    foreach value do-isolated reduce ['reduce block] none [
        if not first? [append out form :delimiter]
        first?: false
        append out form :value
    ]
    out
]

starts-with?: func [
    "Tells whether a series begins with the given values (text compared without case unless /case)."
    series [series!] "The series"
    prefix [series! char!] "The values it should begin with"
    /case "Compares case-sensitively"
][
    found? either case [find/match/case series prefix] [find/match series prefix]
]

ends-with?: func [
    "Tells whether a series ends with the given values (text compared without case unless /case)."
    series [series!] "The series"
    suffix [series! char!] "The values it should end with"
    /case "Compares case-sensitively"
    /local n
][
    n: either series? suffix [length? suffix] [1]
    if n > length? series [return false]
    series: skip tail series negate n
    found? either case [find/match/case series suffix] [find/match series suffix]
]

pad: func [
    {Answers the formed value padded with spaces to a width: on its right
(the text aligned left), or on its left with /left.}
    value [any-type!] "The value"
    width [integer!] "The width wanted; longer texts are left as they are"
    /left "Pads on the left, aligning the text right"
    /with "Pads with another character"
    fill [char!] "The character"
    /local text n
][
    text: form :value
    n: width - length? text
    if not with [fill: #" "]
    if n > 0 [insert/dup either left [text] [tail text] fill n]
    text
]

url-encode: func [
    {Answers a text with every character other than letters, digits and
- . _ ~ written as %XX, ready for a URL.}
    text [any-string!] "The text"
    /local out safe
][
    safe: "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~"
    out: make string! length? text
    foreach char to string! text [
        either find/case safe char [append out char] [
            append out join "%" copy skip form to-hex to integer! char 6
        ]
    ]
    out
]

reword: func [
    {Answers a copy of a text in which every $key is replaced by the formed
value given for it: a block of key and value pairs, or an object.  The
longest key that follows a $ wins; a $ that no key follows stays.}
    text [string!] "The text with $keys"
    values [block! object!] "Keys and their values"
    /escape "Marks keys with another character"
    marker [char!] "The character"
    /local out pos keys key best best-value
][
    if not escape [marker: #"$"]
    if object? values [
        keys: make block! 16
        foreach key words-of values [repend keys [key get/any in values key]]
        values: keys
    ]
    out: make string! length? text
    while [pos: find text marker] [
        append out copy/part text pos
        best: none
        foreach [key value] values [
            key: form key
            if all [
                find/match/case next pos key
                any [none? best (length? key) > length? best]
            ][
                best: key
                best-value: :value
            ]
        ]
        either best [
            append out form :best-value
            text: skip next pos length? best
        ][
            append out marker
            text: next pos
        ]
    ]
    append out text
]

; Formats a number with PLACES digits after the point, rounding halves away
; from zero; numbers too large for an integer are formed as they are.
fixed-text: func [
    "Answers a number's text with a fixed count of digits after its point."
    number [number! money!] "The number"
    places [integer!] "Digits after the point"
    /local scaled digits sign
][
    number: to decimal! number
    sign: either negative? number ["-"] [""]
    scaled: (abs number) * (10 ** places)
    if scaled >= 9e18 [return form number]
    scaled: to integer! round scaled
    digits: form scaled
    if places > 0 [
        if places >= length? digits [insert/dup digits #"0" places + 1 - length? digits]
        insert skip tail digits negate places #"."
    ]
    if all [sign = "-" scaled <> 0] [insert digits sign]
    digits
]

format: func [
    {Fills a template with values, as printf does: %s forms a value, %m
molds it, %d an integer, %f a decimal (%.2f two places), %x and %X
hexadecimal, %c a character, %% a percent sign.  Between % and the
letter: - aligns left, 0 pads numbers with zeros, + shows a sign, a number
gives the width.}
    template [string!] "The template"
    values [any-type!] "A block of values (reduced) or one value"
    /local out pos char flags width places conv value text sign
][
    values: either block? :values [do-isolated reduce ['reduce values] none] [reduce [:values]]
    out: make string! 2 * length? template
    pos: template
    while [not tail? pos] [
        char: first pos
        pos: next pos
        either any [char <> #"%" tail? pos] [append out char] [
            flags: copy ""
            while [find "-0+ " first pos] [append flags first pos pos: next pos]
            width: 0
            while [find "0123456789" first pos] [
                width: width * 10 + (to integer! first pos) - 48
                pos: next pos
            ]
            places: none
            if #"." = first pos [
                places: 0
                pos: next pos
                while [find "0123456789" first pos] [
                    places: places * 10 + (to integer! first pos) - 48
                    pos: next pos
                ]
            ]
            conv: first pos
            pos: next pos
            either conv = #"%" [append out "%"] [
                value: either tail? values [none] [first values]
                values: next values
                sign: ""
                text: switch/default conv [
                    #"s" [form :value]
                    #"m" [mold :value]
                    #"v" [mold :value]
                    #"d" [value: to integer! value  form abs value]
                    #"i" [value: to integer! value  form abs value]
                    #"f" [fixed-text abs value any [places 6]]
                    #"x" [value: to integer! value  lowercase trim-zeros form to-hex value]
                    #"X" [value: to integer! value  trim-zeros form to-hex value]
                    #"c" [form to char! value]
                ][
                    rejoin ["%" conv]
                ]
                if all [find "dif" conv number? value] [
                    sign: case [
                        negative? value ["-"]
                        find flags #"+" ["+"]
                        find flags #" " [" "]
                        true [""]
                    ]
                    ; -0.0 and small negatives that round to zero show no sign.
                    if all [sign = "-" empty? trim/with copy text "0."] [sign: ""]
                ]
                case [
                    find flags #"-" [text: pad join sign text width]
                    all [find flags #"0" find "difxX" conv] [
                        text: join sign pad/left/with text width - length? sign #"0"
                    ]
                    true [text: pad/left join sign text width]
                ]
                append out text
            ]
        ]
    ]
    out
]

trim-zeros: func [
    "Answers a text of digits without its leading zeros (keeping one digit)."
    digits [string!] "The digits"
][
    while [all [1 < length? digits #"0" = first digits]] [remove digits]
    digits
]

printf: func [
    "Prints a template filled with values (see format)."
    template [string!] "The template"
    values [any-type!] "A block of values (reduced) or one value"
][
    print format template either block? :values [do-isolated reduce ['reduce values] none] [:values]
]

dump-obj: func [
    {Answers a text that shows the fields of an object, one line each: the
name, the datatype and the beginning of the molded value (a function shows
its description).}
    object [object!] "The object"
    /match "Shows only the fields whose names hold a text"
    pattern [string!] "The text"
    /local out value text
][
    out: make string! 256
    foreach word words-of object [
        if any [not match find form word pattern] [
            value: get/any in object word
            text: either any-function? :value [
                any [first-doc :value ""]
            ][
                replace/all mold :value newline " "
            ]
            if 48 < length? text [text: join copy/part text 45 "..."]
            append out rejoin [pad word 16 " " pad type? :value 10 " " text newline]
        ]
    ]
    out
]

first-doc: func [
    "Answers the description of a function (the first string of its spec), or none."
    fn [any-function!] "The function"
    /local spec
][
    spec: spec-of :fn
    if not block? spec [return none]
    foreach item spec [
        if string? item [return item]
        if any [any-word? item refinement? item] [return none]
    ]
    none
]

what: func [
    "Prints the names of the global functions with their descriptions (those holding a text with /match)."
    /match "Lists only names that hold a text"
    pattern [string!] "The text"
    /local names value doc
][
    names: sort words-of system/words
    foreach word names [
        if all [
            any [not match find form word pattern]
            value? in system/words word
            any-function? get in system/words word
        ][
            doc: any [first-doc get in system/words word ""]
            if find doc newline [doc: copy/part doc find doc newline]
            print [pad word 18 doc]
        ]
    ]
    exit
]

;-- numbers --------------------------------------------------------------------
sum: func [
    "Answers the sum of a block of numbers (0 for an empty block)."
    values [block!] "The numbers"
    /local total value
][
    total: 0
    foreach value values [total: total + value]
    total
]

average: func [
    "Answers the mean of a block of numbers, or none for an empty block."
    values [block!] "The numbers"
][
    if empty? values [return none]
    divide sum values length? values
]

clamp: func [
    "Answers a value kept between a lower and an upper bound."
    value [number! money! time! date! char! pair!] "The value"
    low "The lower bound"
    high "The upper bound"
][
    maximum low minimum value high
]

between?: func [
    "Tells whether a value lies between two bounds (both included)."
    value "The value"
    low "The lower bound"
    high "The upper bound"
][
    to logic! all [value >= low value <= high]
]

range: func [
    "Answers a block of the values from START to END (counting down when END is smaller)."
    start [number! char! money! time! date!] "The first value"
    end [number! char! money! time! date!] "The last value"
    /step "Steps by another amount"
    bump [number! money! time!] "The step (its sign is taken from the direction)"
    /local out
][
    out: make block! 16
    bump: abs either step [bump] [1]
    if zero? bump [return out]
    either start <= end [
        while [start <= end] [append out start start: start + bump]
    ][
        while [start >= end] [append out start start: start - bump]
    ]
    out
]

;-- series ---------------------------------------------------------------------
count-of: func [
    "Answers how many times a value occurs in a series (occurrences of a series do not overlap)."
    series [series!] "The series"
    value [any-type!] "The value"
    /local n step
][
    n: 0
    step: either any [any-string? :value binary? :value block? :value] [length? value] [1]
    if zero? step [return 0]
    while [all [not tail? series series: find series :value]] [
        n: n + 1
        series: skip series step
    ]
    n
]

index-of: func [
    "Answers the index of the first occurrence of a value in a series, or none."
    series [series!] "The series"
    value [any-type!] "The value"
    /local pos
][
    all [pos: find series :value index? pos]
]

flatten: func [
    "Answers a block in which the values of nested blocks take their place (one level, or all with /deep)."
    block [block!] "The block"
    /deep "Flattens blocks at every depth"
    /local out value
][
    ; A while loop, not foreach: foreach binds its body in place, and the
    ; recursive call would take the body away from this call's loop.
    out: make block! length? block
    while [not tail? block] [
        value: pick block 1
        either block? :value [
            append out either deep [flatten/deep value] [value]
        ][
            append/only out :value
        ]
        block: next block
    ]
    out
]

filter: func [
    "Answers a new series of the values for which a function answers true."
    series [series!] "The series"
    test [any-function!] "A function of one value"
    /local out value
][
    ; The loops that call the caller's functions are while loops: a foreach
    ; body would be bound again by a nested call of the same function.
    out: copy/part series 0
    while [not tail? series] [
        value: pick series 1
        if test :value [either any-block? out [append/only out :value] [append out :value]]
        series: next series
    ]
    out
]

fold: func [
    "Combines the values of a series, from an initial value, with a function of two values."
    series [series!] "The series"
    initial [any-type!] "The starting value"
    combine [any-function!] "A function of the value so far and the next value"
][
    while [not tail? series] [
        initial: combine :initial pick series 1
        series: next series
    ]
    :initial
]

;-- dates and times ------------------------------------------------------------
today: func [
    "Answers today's date."
][
    now/date
]

day-name: func [
    "Answers the name of the day of the week of a date."
    date [date!] "The date"
][
    pick system/locale/days date/weekday
]

month-name: func [
    "Answers the name of the month of a date."
    date [date!] "The date"
][
    pick system/locale/months date/month
]

date-stamp: func [
    "Answers a date as YYYY-MM-DD text (with its time, as hh:mm:ss, with /time)."
    date [date!] "The date"
    /time "Adds the time"
    /local text t
][
    text: rejoin [
        pad/left/with date/year 4 #"0" "-"
        pad/left/with date/month 2 #"0" "-"
        pad/left/with date/day 2 #"0"
    ]
    if time [
        t: any [date/time 0:00]
        append text rejoin [
            " " pad/left/with t/hour 2 #"0"
            ":" pad/left/with t/minute 2 #"0"
            ":" pad/left/with to integer! t/second 2 #"0"
        ]
    ]
    text
]

delta-time: func [
    "Evaluates a block and answers the time it took."
    [throw]
    block [block!] "The block"
    /local start
][
    start: now/time/precise
    do-isolated block none
    start: now/time/precise - start
    if negative? start [start: start + 24:00]
    start
]
