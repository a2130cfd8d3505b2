; Rovaz 2 boot text: action and native specs, operators, base functions and the system object.
[
;-- Section 1: actions -------------------------------------------------------
; Each set-word names a native row; the spec below becomes its argument list.
[
add: action [
    "Returns the sum of the two values."
    value1 [number! pair! char! money! date! time! tuple!]
    value2 [number! pair! char! money! date! time! tuple!]
]
subtract: action [
    "Returns the second value subtracted from the first."
    value1 [number! pair! char! money! date! time! tuple!]
    value2 [number! pair! char! money! date! time! tuple!]
]
multiply: action [
    "Returns the product of the two values."
    value1 [number! pair! char! money! time! tuple!]
    value2 [number! pair! char! money! time! tuple!]
]
divide: action [
    "Returns the first value divided by the second."
    value1 [number! pair! char! money! time! tuple!]
    value2 [number! pair! char! money! time! tuple!]
]
remainder: action [
    "Returns what is left over when the first value is divided by the second."
    value1 [number! pair! char! money! time! tuple!]
    value2 [number! pair! char! money! time! tuple!]
]
power: action [
    "Returns the number raised to the exponent."
    number [number!] "The base"
    exponent [number!] "The power to raise it to"
]
and~: action [
    "Returns the first value ANDed with the second (bitwise for numbers and series)."
    value1 [logic! number! char! tuple! binary! bitset! none!]
    value2 [logic! number! char! tuple! binary! bitset! none!]
]
or~: action [
    "Returns the first value ORed with the second (bitwise for numbers and series)."
    value1 [logic! number! char! tuple! binary! bitset! none!]
    value2 [logic! number! char! tuple! binary! bitset! none!]
]
xor~: action [
    "Returns the first value exclusive-ORed with the second."
    value1 [logic! number! char! tuple! binary! bitset! none!]
    value2 [logic! number! char! tuple! binary! bitset! none!]
]
same?: action [
    "Returns TRUE when the two values are the very same value (same series, same object)."
    value1 [any-type!]
    value2 [any-type!]
]
equal?: action [
    "Returns TRUE when the values are equal (case and small type differences ignored)."
    value1 [any-type!]
    value2 [any-type!]
]
strict-equal?: action [
    "Returns TRUE when the values are equal and of the same datatype, case included."
    value1 [any-type!]
    value2 [any-type!]
]
not-equal?: action [
    "Returns TRUE when the values are not equal."
    value1 [any-type!]
    value2 [any-type!]
]
strict-not-equal?: action [
    "Returns TRUE when the values differ in value, datatype or case."
    value1 [any-type!]
    value2 [any-type!]
]
greater?: action [
    "Returns TRUE when the first value is greater than the second."
    value1 [number! char! money! date! time! tuple! pair! series!]
    value2 [number! char! money! date! time! tuple! pair! series!]
]
lesser?: action [
    "Returns TRUE when the first value is less than the second."
    value1 [number! char! money! date! time! tuple! pair! series!]
    value2 [number! char! money! date! time! tuple! pair! series!]
]
greater-or-equal?: action [
    "Returns TRUE when the first value is greater than or equal to the second."
    value1 [number! char! money! date! time! tuple! pair! series!]
    value2 [number! char! money! date! time! tuple! pair! series!]
]
lesser-or-equal?: action [
    "Returns TRUE when the first value is less than or equal to the second."
    value1 [number! char! money! date! time! tuple! pair! series!]
    value2 [number! char! money! date! time! tuple! pair! series!]
]
minimum: action [
    "Returns the smaller of the two values."
    value1 [number! char! money! date! time! tuple! pair! series!]
    value2 [number! char! money! date! time! tuple! pair! series!]
]
maximum: action [
    "Returns the greater of the two values."
    value1 [number! char! money! date! time! tuple! pair! series!]
    value2 [number! char! money! date! time! tuple! pair! series!]
]
negate: action [
    "Changes the sign of a number."
    number [number! pair! money! time! bitset!]
]
complement: action [
    "Returns the one's complement of the value (every bit inverted)."
    value [logic! number! char! tuple! binary! bitset! image!]
]
absolute: action [
    "Returns the value without its sign."
    value [number! pair! money! time!]
]
random: action [
    "Returns a random value up to the given one, or shuffles a series."
    value [number! pair! char! money! time! date! tuple! logic! series!] "Maximum value or series to shuffle"
    /seed "Restarts the generator with the value as its seed"
    /secure "Asks for a stronger generator"
    /only "Picks one element of the series at random"
]
odd?: action [
    "Returns TRUE when the number is odd."
    number [number! char! date! money! time!]
]
even?: action [
    "Returns TRUE when the number is even."
    number [number! char! date! money! time!]
]
negative?: action [
    "Returns TRUE when the number is below zero."
    number [number! money! time! pair!]
]
positive?: action [
    "Returns TRUE when the number is above zero."
    number [number! money! time! pair!]
]
zero?: action [
    "Returns TRUE when the value is zero."
    number [number! pair! money! time! char! tuple!]
]
head: action [
    "Returns the series at its head."
    series [series! port!]
]
tail: action [
    "Returns the series just past its last value."
    series [series! port!]
]
head?: action [
    "Returns TRUE when the series is at its head."
    series [series! port!]
]
tail?: action [
    "Returns TRUE when the series is at its tail (no values remain)."
    series [series! port! bitset!]
]
next: action [
    "Returns the series at its next position."
    series [series! port!]
]
back: action [
    "Returns the series at its previous position."
    series [series! port!]
]
skip: action [
    "Returns the series moved forward or back by the offset."
    series [series! port!]
    offset [number! logic! pair!] "Positions to move (negative moves back)"
]
at: action [
    "Returns the series at the given index, counted from its current position."
    series [series! port!]
    index [number! logic! pair!]
]
index?: action [
    "Returns the index of the series' position, counted from 1."
    series [series! port!]
    /xy "Answers the position as a pair (images)"
]
length?: action [
    "Returns the number of values from the series' position to its tail."
    series [series! port! tuple! bitset! struct! object!]
]
pick: action [
    "Returns the value at the given position of the series."
    series [series! port! pair! date! time! tuple! money! bitset! object!]
    index [number! logic! pair!]
]
first: action [
    "Returns the first value of the series."
    series [series! port! pair! date! time! tuple! object!]
]
second: action [
    "Returns the second value of the series."
    series [series! pair! date! time! tuple! object!]
]
third: action [
    "Returns the third value of the series."
    series [series! date! time! tuple! object!]
]
fourth: action [
    "Returns the fourth value of the series."
    series [series! date! tuple!]
]
fifth: action [
    "Returns the fifth value of the series."
    series [series! date! tuple!]
]
sixth: action [
    "Returns the sixth value of the series."
    series [series! date! tuple!]
]
seventh: action [
    "Returns the seventh value of the series."
    series [series! date! tuple!]
]
eighth: action [
    "Returns the eighth value of the series."
    series [series! tuple!]
]
ninth: action [
    "Returns the ninth value of the series."
    series [series! tuple!]
]
tenth: action [
    "Returns the tenth value of the series."
    series [series! tuple!]
]
last: action [
    "Returns the last value of the series."
    series [series! tuple!]
]
path: action [
    "Selects a value by a path step (used internally by path evaluation)."
    value [any-type!]
    selector [any-type!]
]
find: action [
    "Finds a value in the series; answers the series at it, or NONE."
    series [series! port! bitset! object! none!]
    value [any-type!]
    /part "Limits the search to a length or an end position"
    range [number! series! pair!]
    /only "Treats a block value as one value"
    /case "Makes the comparison case-sensitive"
    /any "Allows the wildcards * and ? in string searches"
    /with "Uses other wildcard characters"
    wild [string!] "Two characters: the many and the one wildcard"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
    /match "Matches at the position only; answers the series just past the match"
    /tail "Answers the series just past the found value"
    /last "Searches backwards from the tail"
    /reverse "Searches backwards from the position"
]
select: action [
    "Finds a value in the series and answers the value that follows it, or NONE."
    series [series! port! object! none!]
    value [any-type!]
    /part "Limits the search to a length or an end position"
    range [number! series! pair!]
    /only "Treats a block value as one value"
    /case "Makes the comparison case-sensitive"
    /any "Allows the wildcards * and ? in string searches"
    /with "Uses other wildcard characters"
    wild [string!] "Two characters: the many and the one wildcard"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
]
make: action [
    "Constructs a value of the datatype (or like the example value) from the spec."
    type [any-type!] "A datatype or an example value"
    spec [any-type!] "Attributes or contents of the new value"
]
to: action [
    "Converts the value to the datatype (or to the datatype of the example value)."
    type [any-type!] "A datatype or an example value"
    spec [any-type!] "The value to convert"
]
copy: action [
    "Returns a copy of the value from its position."
    value [series! port! bitset! object! image!]
    /part "Copies only a length or up to an end position"
    range [number! series! pair!]
    /deep "Also copies the series inside the value"
]
insert: action [
    "Inserts the value into the series; answers the series just past the insertion."
    series [series! port! bitset!]
    value [any-type!] "The value to insert"
    /part "Inserts only a length of the value"
    range [number! series! pair!]
    /only "Inserts a block value as one value"
    /dup "Inserts the value several times"
    count [number! pair!]
]
remove: action [
    "Removes a value from the series at its position; answers the series at that position."
    series [series! port! bitset! none!]
    /part "Removes a length or up to an end position"
    range [number! series! pair!]
]
change: action [
    "Replaces values of the series at its position; answers the series just past the change."
    series [series! port!]
    value [any-type!] "The new value"
    /part "Replaces a length or up to an end position"
    range [number! series! pair!]
    /only "Uses a block value as one value"
    /dup "Puts the value in several times"
    count [number! pair!]
]
poke: action [
    "Replaces the value at the given position; answers the new value."
    value [series! port! money! date! time! tuple! pair! bitset!]
    index [number! logic! pair!]
    data [any-type!] "The new value"
]
clear: action [
    "Removes every value from the series' position to its tail."
    series [series! port! bitset! none!]
]
trim: action [
    "Removes whitespace (or other values) from a string or NONE values from a block."
    series [series! port!]
    /head "Only at the head"
    /tail "Only at the tail"
    /auto "Removes the indentation of the first line from every line"
    /lines "Joins lines into one, collapsing whitespace"
    /all "Removes all whitespace"
    /with "Removes the given characters instead of whitespace"
    str [char! string!]
]
sort: action [
    "Sorts the series in place; answers the series."
    series [series! port!]
    /case "Makes the comparison case-sensitive"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
    /compare "Compares with a function or by a record offset"
    comparator [integer! any-function!]
    /part "Sorts only a length of the series"
    length [integer!]
    /all "Compares whole records, not only their first values"
    /reverse "Sorts in descending order"
]

infix "+" add
infix "-" subtract
infix "*" multiply
infix "/" divide
infix "//" remainder
infix "**" power
infix "and" and~
infix "or" or~
infix "xor" xor~
infix "=?" same?
infix "=" equal?
infix "==" strict-equal?
infix "<>" not-equal?
infix "!=" not-equal?
infix "!==" strict-not-equal?
infix ">" greater?
infix "<" lesser?
infix ">=" greater-or-equal?
infix "<=" lesser-or-equal?
]

;-- Section 2: natives -------------------------------------------------------
[
alias: native [
    "Makes another spelling for an existing word (accepted for compatibility; changes nothing)."
    word [word!] "The existing word"
    name [string!] "The new spelling"
]
all: native [
    "Evaluates the expressions of the block while they are true; answers the last value, or NONE."
    block [block!]
]
any: native [
    "Evaluates the expressions of the block until one is true; answers that value, or NONE."
    block [block!]
]
as-string: native [
    "Answers the bytes of a binary (or any string) as a string!."
    string [any-string! binary!]
]
as-binary: native [
    "Answers the bytes of a string as a binary!."
    string [any-string! binary!]
]
bind: native [
    "Binds the words of the block to the context of a word or an object."
    words [block! object!] "The block whose words are bound (changed in place)"
    known-word [any-word! object!] "A word of the target context, or the object"
    /copy "Binds a copy of the block"
]
unbind: native [
    "Removes the bindings of the words (accepted for compatibility; changes nothing)."
    words [block! any-word!]
    /deep "Also the words of nested blocks"
]
bound?: native [
    "Answers the context a word is bound to, or NONE."
    words [any-word!]
]
break: native [
    "Leaves the innermost loop."
    /return "Leaves with a value"
    value [any-type!]
]
case: native [
    "Evaluates the block of condition and block pairs; runs the block of the first true condition."
    block [block!]
    /all "Runs the blocks of every true condition"
]
catch: native [
    "Evaluates the block and catches a value thrown from inside it."
    block [block!]
    /name "Catches only throws of the given name"
    word [word! block!]
]
checksum: native [
    "Computes a checksum, a hash or a digest of the data."
    data [any-string! binary!]
    /tcp "The 16-bit TCP checksum"
    /secure "An SHA-1 digest"
    /hash "A hash of the given table size"
    size [integer!]
    /method "A digest by name: md5 or sha1"
    word [word!]
    /key "A keyed digest (HMAC) with the given key"
    key-value [any-string! binary!]
]
comment: native [
    "Ignores its argument; answers NONE."
    value [any-type!]
]
debase: native [
    "Decodes a binary from its text in base 64, 16 or 2."
    value [any-string!]
    /base "The base of the text (64 by default)"
    base-value [integer!]
]
dehex: native [
    "Replaces URL escapes of the form %xx with the characters they stand for."
    value [any-string!]
]
exclude: native [
    "Answers the values of the first set that are not in the second."
    set1 [series! bitset!]
    set2 [series! bitset!]
    /case "Makes the comparison case-sensitive"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
]
difference: native [
    "Answers the values that are in exactly one of the two sets."
    set1 [series! bitset! date!]
    set2 [series! bitset! date!]
    /case "Makes the comparison case-sensitive"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
]
disarm: native [
    "Turns an error into an object holding its fields."
    error [error!]
]
do: native [
    "Evaluates a block, a string, a file or a function; answers the last value."
    value [any-type!]
    /args "Passes arguments to a script"
    arg [any-type!]
    /next "Evaluates only the next expression"
]
either: native [
    "Evaluates one of two blocks, depending on the condition."
    condition [any-type!]
    true-block [block!] "Evaluated when the condition is true"
    false-block [block!] "Evaluated when the condition is false or NONE"
]
else: native [
    "Accepted for compatibility; does nothing."
]
enbase: native [
    "Encodes a string or binary as text in base 64, 16 or 2."
    value [any-string! binary!]
    /base "The base of the text (64 by default)"
    base-value [integer!]
]
exit: native [
    "Leaves the current function without a value."
]
foreach: native [
    "Evaluates the body for each value of the series, with the word (or words) set to it."
    'word [word! block!] "Word, or block of words, set on each pass"
    data [series! object!] "The values to walk through"
    body [block!] "The block to evaluate on each pass"
]
remove-each: native [
    "Removes the values of the series for which the body answers true."
    'word [word! block!] "Word, or block of words, set on each pass"
    data [series!] "The series to change"
    body [block!] "The block to evaluate on each pass"
]
form: native [
    "Converts a value to human-readable text."
    value [any-type!]
]
free: native [
    "Frees the memory of a value (accepted for compatibility; changes nothing)."
    value [any-type!]
]
get: native [
    "Answers the value of a word."
    word [any-word! object!]
    /any "Also answers unset values"
]
get-env: native [
    "Answers the value of an environment variable as a string, or NONE."
    var [any-string! any-word!]
]
list-env: native [
    "Answers the environment variables."
]
halt: native [
    "Stops the interpreter."
]
if: native [
    "Evaluates the block when the condition is true; answers its value, or NONE."
    condition [any-type!]
    then-block [block!]
    /else "Evaluates another block when the condition is false"
    else-block [block!]
]
in: native [
    "Answers the word bound to the object, or NONE."
    object [object! port!]
    word [word!]
]
intersect: native [
    "Answers the values that are in both sets."
    ser1 [series! bitset!]
    ser2 [series! bitset!]
    /case "Makes the comparison case-sensitive"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
]
load: native [
    "Loads a script, text or data file as values."
    source [file! url! string! binary! block!]
    /header "Includes the script header"
    /next "Loads only the next value"
    /library "Loads a native library"
    /markup "Splits the text into tags and strings"
    /all "Loads the whole script, header included"
]
loop: native [
    "Evaluates the block a number of times."
    count [integer!]
    block [block!]
]
minimum-of: native [
    "Answers the series at its smallest value."
    series [series!]
    /skip "Treats the series as records of a fixed size"
    size [integer!]
    /case "Makes the comparison case-sensitive"
]
maximum-of: native [
    "Answers the series at its greatest value."
    series [series!]
    /skip "Treats the series as records of a fixed size"
    size [integer!]
    /case "Makes the comparison case-sensitive"
]
mold: native [
    "Converts a value to source text that loads back as the value."
    value [any-type!]
    /only "Leaves out the outer brackets of a block"
    /all "Writes every value in its constructed form"
    /flat "Leaves out line breaks and indentation"
]
new-line: native [
    "Sets or clears the line break marker before a value of a block."
    block [block!]
    value [logic!] "TRUE to set it, FALSE to clear it"
    /all "For every value to the tail"
    /skip "For every value at the given interval"
    size [integer!]
]
new-line?: native [
    "Answers whether a line break marker stands before the value at the block's position."
    block [block!]
]
not: native [
    "Answers the logical complement: TRUE for FALSE and NONE, FALSE otherwise."
    value [any-type!]
]
now: native [
    "Answers the current date and time."
    /year "Only the year"
    /month "Only the month"
    /day "Only the day of the month"
    /time "Only the time"
    /zone "Only the time zone"
    /date "Only the date"
    /weekday "Only the day of the week (1 is Monday)"
    /yearday "Only the day of the year"
    /precise "With fractions of a second"
]
access-os: native [
    "Reads or sets operating system details (accepted for compatibility; answers NONE)."
    field [word!]
    /set "Sets the field"
    value [any-type!]
]
parse: native [
    "Matches a string or block against rules; answers TRUE when the whole input matched."
    input [series!] "The input to match"
    rules [block! string! char! none!] "A block of parse rules, or characters that split the input"
    /all "Also matches whitespace in strings"
    /case "Makes string matching case-sensitive"
]
prin: native [
    "Writes the value to the console without a line break."
    value [any-type!]
]
print: native [
    "Writes the value and a line break to the console (a block is reduced first)."
    value [any-type!]
]
quit: native [
    "Ends the interpreter."
    /return "Ends with a status code"
    value [integer!]
]
recycle: native [
    "Runs the memory collector (accepted for compatibility)."
    /off "Turns automatic collection off"
    /on "Turns automatic collection on"
    /torture "Collects at every allocation"
]
reduce: native [
    "Evaluates every expression of the block; answers a block of the results."
    value [any-type!]
    /only "Leaves the given words unevaluated"
    words [block! none!]
]
compose: native [
    "Evaluates the parens of the block; answers a new block with their results."
    value [any-type!]
    /deep "Also composes nested blocks"
    /only "Inserts a block result as one value"
]
construct: native [
    "Makes an object from a spec block."
    block [block!]
    /with "Starts from a prototype object"
    object [object!]
]
repeat: native [
    "Evaluates the body a number of times, or once per value of a series, with the word set."
    'word [word!] "Set to the count (from 1) or to the value"
    value [number! series! none!] "Number of passes, or the series to walk through"
    body [block!]
]
return: native [
    "Leaves the current function with a value."
    value [any-type!]
]
reverse: native [
    "Reverses the order of the values of the series in place."
    value [series! tuple! pair!]
    /part "Reverses only a length or up to an end position"
    range [number! series!]
]
save: native [
    "Saves a value, a block of values or an image to a file."
    where [file! url! binary! string! none!] "The target"
    value [any-type!]
    /header "Writes a script header first"
    header-data [block! object! logic!]
    /bmp "Saves an image in BMP format"
    /png "Saves an image in PNG format"
    /all "Writes every value in its constructed form"
]
script?: native [
    "Answers whether the value holds a script (accepted for compatibility; answers TRUE)."
    value [file! url! string! binary!]
]
set: native [
    "Sets a word, or a block of words, to a value."
    word [any-word! block! object!] "The word or words to set"
    value [any-type!] "The value (a block of values for a block of words)"
    /any "Also allows unset values"
    /pad "Sets the remaining words to NONE"
]
set-env: native [
    "Sets an environment variable."
    var [any-string! any-word!]
    value [any-string! none!]
]
shift: native [
    "Shifts the bits of an integer (right by default)."
    data [integer! binary!]
    bits [integer!] "Number of bit positions"
    /left "Shifts to the left"
    /logical "Shifts zeroes in from the left"
    /part "Shifts only a length of a binary"
    length [integer!]
]
switch: native [
    "Selects a block by a value and evaluates it."
    value [any-type!]
    cases [block!] "Pairs of values and blocks"
    /default "Evaluates a block when no case matched"
    case [block!]
    /all "Evaluates the blocks of every matching case"
]
throw: native [
    "Throws a value to the innermost CATCH."
    value [any-type!]
    /name "Throws to the CATCH of the given name"
    word [word!]
]
to-hex: native [
    "Converts an integer or tuple to a hexadecimal issue."
    value [integer! tuple!]
]
trace: native [
    "Turns tracing on or off (accepted for compatibility)."
    mode [logic! integer!]
    /net "Traces network activity"
    /function "Traces function calls only"
]
try: native [
    "Evaluates the block; answers its value, or the error it raised."
    block [block!]
]
type?: native [
    "Answers the datatype of the value."
    value [any-type!]
    /word "Answers the datatype's name as a word"
]
union: native [
    "Answers the values of both sets, each once."
    set1 [series! bitset!]
    set2 [series! bitset!]
    /case "Makes the comparison case-sensitive"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
]
unique: native [
    "Answers the values of the set, each once."
    set [series! bitset!]
    /case "Makes the comparison case-sensitive"
    /skip "Treats the series as records of a fixed size"
    size [integer!]
]
unless: native [
    "Evaluates the block when the condition is false or NONE."
    condition [any-type!]
    block [block!]
]
unprotect: native [
    "Allows a word to be changed again (accepted for compatibility)."
    value [word! block!]
]
unset: native [
    "Removes the value of a word, or of a block of words."
    word [any-word! block!]
]
until: native [
    "Evaluates the block until its last value is true."
    block [block!]
]
use: native [
    "Evaluates the body with the words as local variables."
    words [block! word!] "The local words"
    body [block!]
]
value?: native [
    "Answers TRUE when the word has a value."
    value [any-type!]
]
while: native [
    "Evaluates the body block while the condition block answers true."
    cond-block [block!]
    body-block [block!]
]
compress: native [
    "Compresses a string or binary."
    data [any-string! binary!]
]
decompress: native [
    "Decompresses what COMPRESS made."
    data [binary!]
]
secure: native [
    "Sets the security levels (accepted for compatibility; changes nothing)."
    'level [word! block! none!]
]
open: native [
    "Opens a port on a file, a network address or the console."
    spec [file! url! block! object! word!] "The port spec"
    /binary "Reads and writes binary data"
    /string "Reads and writes text with line break conversion"
    /direct "Reads without buffering"
    /seek "Reads by position in the preloaded content"
    /new "Creates or empties the file"
    /read "Opens for reading only"
    /write "Opens for writing only"
    /no-wait "Returns at once when no data is ready"
    /lines "Reads and writes blocks of lines"
    /with "Uses another line terminator"
    end-of-line [char! string!]
    /allow "Sets access rights"
    access [block!]
    /mode "A block of the modes above"
    args [block!]
    /custom "Extra arguments for the scheme"
    params [block!]
    /skip "Skips a length of the content"
    length [integer!]
]
close: native [
    "Closes a port."
    port [port!]
]
read: native [
    "Reads a file, a directory, a URL or a port."
    source [file! url! object! block!]
    /binary "Answers a binary"
    /string "Converts line breaks"
    /direct "Reads without buffering"
    /no-wait "Returns at once when no data is ready"
    /lines "Answers a block of lines"
    /part "Reads only a length"
    size [integer!]
    /with "Uses another line terminator"
    end-of-line [char! string!]
    /mode "A block of the modes above"
    args [block!]
    /custom "Extra arguments for the scheme"
    params [block!]
    /skip "Skips a length of the content first"
    length [integer!]
]
read-io: native [
    "Reads raw bytes from a port into a buffer; answers the count read."
    port [port!]
    buffer [binary! string!]
    length [integer!]
]
write-io: native [
    "Writes raw bytes from a buffer to a port; answers the count written."
    port [port!]
    buffer [binary! string!]
    length [integer!]
]
write: native [
    "Writes a value to a file, a URL or a port."
    destination [file! url! object! block!]
    value [any-type!]
    /binary "Writes the bytes as they are"
    /string "Converts line breaks"
    /direct "Writes without buffering"
    /append "Writes at the end of the file"
    /no-wait "Returns at once"
    /lines "Writes a block as lines"
    /part "Writes only a length"
    size [integer!]
    /with "Uses another line terminator"
    end-of-line [char! string!]
    /allow "Sets access rights"
    access [block!]
    /mode "A block of the modes above"
    args [block!]
    /custom "Extra arguments for the scheme"
    params [block!]
]
update: native [
    "Brings a port up to date (accepted for compatibility)."
    port [port!]
]
query: native [
    "Answers the state of a file, URL or port."
    target [file! url! port!]
    /clear "Clears the changed-field flags"
]
wait: native [
    "Waits for a duration, for ports to become ready, or for GUI events."
    value [number! time! port! block! none!]
    /all "Answers every ready port"
]
input?: native [
    "Answers whether console input is waiting."
]
exp: native [
    "Raises e to the given power."
    power [number!]
]
log-10: native [
    "Answers the base-10 logarithm."
    value [number!]
]
log-2: native [
    "Answers the base-2 logarithm."
    value [number!]
]
log-e: native [
    "Answers the natural logarithm."
    value [number!]
]
square-root: native [
    "Answers the square root."
    value [number!]
]
cosine: native [
    "Answers the cosine of an angle in degrees."
    value [number!]
    /radians "The angle is in radians"
]
sine: native [
    "Answers the sine of an angle in degrees."
    value [number!]
    /radians "The angle is in radians"
]
tangent: native [
    "Answers the tangent of an angle in degrees."
    value [number!]
    /radians "The angle is in radians"
]
arccosine: native [
    "Answers the angle, in degrees, whose cosine is the value."
    value [number!]
    /radians "Answers radians"
]
arcsine: native [
    "Answers the angle, in degrees, whose sine is the value."
    value [number!]
    /radians "Answers radians"
]
arctangent: native [
    "Answers the angle, in degrees, whose tangent is the value."
    value [number!]
    /radians "Answers radians"
]
protect: native [
    "Protects a word from being changed (accepted for compatibility)."
    value [word! block!]
]
lowercase: native [
    "Turns the letters of the string to lower case, in place."
    string [any-string! char!]
    /part "Only a length of the string"
    range [number! any-string!]
]
uppercase: native [
    "Turns the letters of the string to upper case, in place."
    string [any-string! char!]
    /part "Only a length of the string"
    range [number! any-string!]
]
entab: native [
    "Turns leading spaces into tabs (accepted for compatibility; changes nothing)."
    string [any-string!]
    /size "The tab size"
    number [integer!]
]
detab: native [
    "Turns tabs into spaces (accepted for compatibility; changes nothing)."
    string [any-string!]
    /size "The tab size"
    number [integer!]
]
connected?: native [
    "Answers whether a network connection is up."
]
browse: native [
    "Opens a URL in the web browser (accepted for compatibility)."
    value [url! file! none!]
    /only "Without starting a new browser"
]
launch: native [
    "Starts another interpreter process on a script or a command line."
    value [file! string! block! url!]
    /reboot "Restarts the interpreter"
    /uninstall "Removes the installation"
    /link "Starts a linked program"
    url [url!]
    /quit "Ends this process after the launch"
    /secure-cmd "With security settings on the command line"
    /as-is "Passes the command line unchanged"
    /install "Installs the interpreter"
]
run: native [
    "Runs a program or opens a file with the program the system assigns to it."
    file [file! url!]
    /as "Opens it as a file of the given suffix"
    suffix [string! file! word!]
]
set-browser-path: native [
    "Sets the path of the web browser (accepted for compatibility)."
    path [file! string! none!]
]
stats: native [
    "Answers memory statistics (accepted for compatibility)."
    /pools "Of the memory pools"
    /types "Per datatype"
    /series "Of the series"
    /frames "Of the frames"
    /recycle "Of the collector"
    /evals "Of the evaluator"
    /clear "Clears the counters"
]
get-modes: native [
    "Answers modes of a port or file."
    target [file! url! port!]
    modes [word! block!]
]
set-modes: native [
    "Sets modes of a port or file."
    target [file! url! port!]
    modes [block!]
]
to-local-file: native [
    "Converts a file name to the operating system's notation."
    path [file! string!]
]
to-rovaz-file: native [
    "Converts a file name in the operating system's notation to a file!."
    path [file! string!]
]
encloak: native [
    "Scrambles data with a key (accepted for compatibility; changes nothing)."
    data [binary! string!]
    key [binary! string! integer!]
    /with "Uses the key as it is"
]
decloak: native [
    "Unscrambles data that ENCLOAK made (accepted for compatibility; changes nothing)."
    data [binary! string!]
    key [binary! string! integer!]
    /with "Uses the key as it is"
]
create-link: native [
    "Creates a shortcut to a file (accepted for compatibility)."
    source [file! string!]
    dest [file! string!]
    /start "The starting directory"
    dir [file! string!]
    /note "A description"
    desc [string!]
    /args "Arguments of the command"
    arg-str [string!]
]
do-browser: native [
    "Evaluates code inside a web browser plug-in (accepted for compatibility)."
    code [string! block!]
]
]

;-- Section 3: base functions ------------------------------------------------
[
unset 'action
unset 'infix

on: true
off: false
yes: true
no: false
zero: 0

; Trace switches of the network, mail, view and boot code; all off.
net-watch: false
dns-watch: false
mail-watch: false
ftp-watch: false
http-watch: false
port-watch: false
view-watch: false
boot-watch: false

maker-url: http://example.org/rovaz

null: #"^@"
backspace: #"^H"
bs: backspace
tab: #"^-"
newline: #"^/"
newpage: #"^L"
slash: #"/"
backslash: #"\"
escape: #"^["
cr: #"^M"
lf: newline
crlf: "^M^/"

ROVAZ: system
q: :quit
min: :minimum
max: :maximum
abs: :absolute
empty?: :tail?

func: make function! [
    "Defines a function from a spec block and a body block."
    spec [block!] "Arguments, refinements, local words and documentation"
    body [block!] "The code evaluated by each call"
][
    make function! spec body
]

function: func [
    "Defines a function from a spec block, a block of local words and a body block."
    spec [block!] "Arguments, refinements and documentation"
    vars [block!] "Local words"
    body [block!] "The code evaluated by each call"
][
    make function! compose [(spec) /local (vars)] body
]

does: func [
    "Defines a function without arguments."
    body [block!] "The code evaluated by each call"
][
    make function! [] body
]

has: func [
    "Defines a function that has only local words."
    vars [block!] "Local words"
    body [block!] "The code evaluated by each call"
][
    function [] vars body
]

context: func [
    "Makes an object from a spec block."
    blk [block!] "Set-words and their values"
][
    make object! blk
]

probe: func [
    "Prints the molded value and answers the value."
    value [any-type!]
][
    print mold :value
    :value
]
]

;-- Section 4: the system object ---------------------------------------------
[
system: make object! [
    version: 2.7.8
    build: 1-Jan-2011/16:39:07-8:00
    product: 'core
    core: 2.7.8
    words: none
    license: {Rovaz 2 is free software: use, copy, change and share it
as you like. It comes without any warranty; the authors are not liable
for any damage its use may cause.}
    options: make object! [
        home: none
        script: none
        path: none
        boot: none
        args: none
        do-arg: none
        link-url: none
        server: none
        quiet: false
        trace: false
        help: false
        install: false
        boot-flags: 0
        cgi: make object! [
            server-software: none
            server-name: none
            gateway-interface: none
            server-protocol: none
            server-port: none
            request-method: none
            path-info: none
            path-translated: none
            script-name: none
            query-string: none
            remote-host: none
            remote-addr: none
            auth-type: none
            remote-user: none
            remote-ident: none
            content-type: none
            content-length: none
            other-headers: []
        ]
    ]
    user: make object! [
        name: none
        email: none
        home: none
        words: none
    ]
    script: make object! [
        title: "Untitled"
        header: none
        parent: none
        path: %./
        args: none
    ]
    console: make object! [
        history: []
        prompt: ">> "
        result: "== "
        escape: "(escape)"
        busy: none
        tab-size: 4
    ]
    ports: make object! [
        input: none
        output: none
        echo: none
        serial: none
        wait-list: []
    ]
    network: make object! [
        host: none
        host-address: none
        smtp: none
        proxy: none
    ]
    schemes: make object! [
        default: make object! [
            name: none
            host: none
            port-id: none
            user: none
            pass: none
            timeout: 30
            proxy: make object! [
                host: none
                port-id: none
                user: none
                pass: none
                type: none
                bypass: none
            ]
        ]
        esmtp: make object! [
            name: 'esmtp
            port-id: 25
            user: none
            pass: none
        ]
    ]
    view: make object! [
        screen-face: none
        focal-face: none
        caret: none
        highlight-start: none
        highlight-end: none
        title-size: 0x20
        resize-border: 4x4
        pop-face: none
        pop-list: []
        debug: false
    ]
    standard: make object! [
        script: make object! [
            title: "Untitled"
            header: none
            parent: none
            path: none
            args: none
        ]
        error: make object! [
            code: none
            type: 'user
            id: 'message
            arg1: none
            arg2: none
            arg3: none
            near: none
            where: none
        ]
        port: make object! [
            scheme: none
            host: none
            port-id: none
            user: none
            pass: none
            target: none
            path: none
            proxy: none
            access: none
            allow: none
            buffer-size: none
            limit: none
            handler: none
            status: none
            size: none
            date: none
            url: none
            sub-port: none
            locals: none
            state: none
            timeout: none
            local-ip: none
            local-service: none
            remote-service: none
            last-remote-service: none
            direction: none
            key: none
            strength: none
            algorithm: none
            block-chaining: none
            init-vector: none
            padding: none
            async-modes: none
            remote-ip: none
            local-port: none
            remote-port: none
            backlog: none
            device: none
            speed: none
            data-bits: none
            parity: none
            stop-bits: none
            rts-cts: true
            user-data: none
            awake: none
        ]
        font: make object! [
            name: "Arial"
            size: 12
            style: none
            color: 0.0.0
            offset: 0x0
            space: 0x0
            align: 'left
            valign: 'top
            shadow: none
        ]
        para: make object! [
            origin: 2x2
            margin: 2x2
            indent: 0x0
            tabs: 40
            wrap?: true
            scroll: 0x0
        ]
        edge: make object! [
            color: 110.120.130
            image: none
            effect: none
            size: 2x2
        ]
        feel: make object! [
            redraw: none
            detect: none
            over: none
            engage: none
        ]
        face: make object! [
            type: 'face
            offset: 0x0
            size: 100x100
            span: none
            pane: none
            text: none
            color: 212.208.200
            image: none
            effect: none
            data: none
            edge: none
            font: none
            para: none
            feel: none
            saved-area: none
            rate: none
            show?: true
            options: none
            parent-face: none
            old-offset: none
            old-size: none
            line-list: none
            changes: none
            style: none
            alt-action: none
            facets: none
            related: none
            words: none
            colors: none
            texts: none
            images: none
            file: none
            var: none
            keycode: none
            reset: none
            styles: none
            init: []
            multi: none
            blinker: none
            pane-size: none
            dirty?: none
            help: none
            user-data: none
            flags: none
            action: none
        ]
        sound: make object! [
            type: 'sound
            rate: 44100
            channels: 1
            bits: 16
            volume: 0.5
            data: #{}
        ]
    ]
    stats: none
]
]

;-- Section 5: words (not evaluated) -----------------------------------------
[
    action native op function object port error word datatype
    self system rovaz none true false on off yes no
]

;-- Section 6: security messages (not evaluated) -----------------------------
[
    read-file "Script requests read access to file:"
    write-file "Script requests write access to file:"
    net-access "Script requests network access to:"
    library "Script requests use of the native library:"
    shell "Script requests to run the program:"
    quit-request "Script requests to end the session."
]

;-- Section 7: build and console settings (not evaluated) --------------------
[
    build [
        product: 'core
        version: 2.7.8.3.1
        platform: 0.3.1
        name: "rovo32-2026-11-28"
    ]
    console [
        prompt: ">> "
        result: "== "
        history-size: 100
        buffer-size: 8192
    ]
]

;-- Section 8: start-up fragment (not evaluated) -----------------------------
[
    if exists? home: system/options/home [
        if exists? user-file: home/user.r [do user-file]
    ]
]
]
