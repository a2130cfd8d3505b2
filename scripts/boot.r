; Rovaz 2 boot text: action and native specs, operators, base functions and the system object.
[
;-- Section 1: actions -------------------------------------------------------
; Each set-word names a native row; the block after it becomes its argument list.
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
    "Constructs a value of the datatype (or like the example value) from a spec block."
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
; Functions written in the language itself.  A few notes on how they are
; written:
; - A word is looked up when it is evaluated, starting from the context it is
;   bound to, or (unbound) from the current context, which inside a function
;   is that function's own context.  A block that a caller hands over (a loop
;   body, a block to reduce) therefore must not be evaluated from inside a
;   base function's own context, or the caller's words would meet that
;   function's arguments.  Such blocks go through do-isolated and
;   apply-isolated, whose contexts hold only words that no script can spell.
; - A function is a call boundary for RETURN and EXIT: a return inside a
;   caller's block ends the base function that evaluates it, which answers
;   the returned value.  Such functions carry the attribute [throw]: a
;   return inside the caller's block is meant for the caller.
; - Natives that a base function replaces are written into its body as
;   values (by compose), so the function keeps reaching the native after its
;   word has been given to the function.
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

;-- isolation helpers
; Their argument and local words are spelled with parentheses, which no
; script text can produce as a word, so nothing a caller's block mentions can
; be found in their contexts.  They are made inside a function so that they
; hang from the global context.
do make function! [/local code box value fn args] [
    code: to word! "(code)"
    box: to word! "(box)"
    value: to word! "(value)"
    fn: to word! "(function)"
    args: to word! "(arguments)"
    do-isolated: make function! reduce [
        {Evaluates a block with only the global context around it, so that
the words of the calling function cannot shadow its words.  When BOX is a
block its first value is true while the block runs and false after it ends
normally: it stays true when a RETURN or EXIT ended the block.}
        [throw]
        code [block! paren!] "The block to evaluate"
        box [block! none!] "A block whose first value tells whether the block returned, or none"
        /local value
    ] reduce [
        'if box reduce ['change box true]
        to set-word! value 'do code
        'if box reduce ['change box false]
        to get-word! value
    ]
    apply-isolated: make function! reduce [
        {Calls a function with a block of argument values (as APPLY does) from a
context that no caller's words can meet.}
        [throw]
        fn [any-function!] "The function or native to call"
        args [block!] "Its argument values, in the order of its spec"
    ] reduce ['do :apply to get-word! fn args]
    get-isolated: make function! reduce [
        "Answers the value of a word as the caller sees it (unset when it has none)."
        code [any-word!] "The word"
    ] reduce ['get/any code]
    set-isolated: make function! reduce [
        "Sets a word as the caller would; answers the value."
        code [any-word!] "The word"
        value [any-type!] "Its new value"
    ] reduce ['set/any code to get-word! value]
]

throw-on-error: make function! [
    "Evaluates a block; an error raised inside it reaches the caller's catcher unchanged."
    [throw]
    blk [block!] "The block to evaluate"
][
    do-isolated blk none
]

;-- functions and contexts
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
    make function! compose [/local (vars)] body
]

context: func [
    "Makes an object from a spec block."
    blk [block!] "Set-words and their values"
][
    make object! blk
]

probe: func [
    "Prints the molded value and answers the value."
    value [any-type!] "The value to show"
][
    print mold :value
    :value
]

??: func [
    "Prints a word and its molded value (or a molded value); answers the value."
    'name [any-type!] "The word to show"
    /local value
][
    either any-word? :name [
        value: get-isolated name
        print [join to-string name ":" either unset? :value ["unset"] [mold :value]]
        :value
    ][
        print mold :name
        :name
    ]
]

;-- numbers
sign?: func [
    "Answers 1 for a positive number, -1 for a negative one and 0 for zero."
    number [number! money! time!] "The number"
    /local nothing
][
    nothing: number - number
    either number > nothing [1] [either number < nothing [-1] [0]]
]

as-pair: func [
    "Combines two numbers into a pair."
    x [number!] "The horizontal value"
    y [number!] "The vertical value"
][
    make pair! reduce [to integer! x to integer! y]
]

mod: func [
    "Answers the remainder of A divided by B, never negative when B is positive."
    a [number! money! time!] "The dividend"
    b [number! money! time!] "The divisor"
    /local r
][
    r: a // b
    either r < (r - r) [r + abs b] [r]
]

modulo: func [
    {Answers the remainder of A divided by B like MOD, and answers zero where
decimal rounding leaves a remainder that is almost B.}
    a [number! money! time!] "The dividend"
    b [number! money! time!] "The divisor"
    /local r
][
    r: mod a b
    either (abs r - abs b) < (1e-12 * abs b) [r - r] [r]
]

round: func compose [
    {Rounds a number to the nearest integer, or to a multiple of a scale
with /to (halves away from zero unless a refinement says otherwise).}
    n [number! money! time!] "The number to round"
    /even "Halves round toward the even neighbour"
    /down "Rounds toward zero"
    /half-down "Halves round toward zero"
    /floor "Rounds toward negative infinity"
    /ceiling "Rounds toward positive infinity"
    /half-ceiling "Halves round toward positive infinity"
    /to "Rounds to a multiple of a scale"
    scale [number! money! time!] "The scale"
] compose [
    do (:apply) (:round) reduce [:n :even :down :half-down :floor :ceiling :half-ceiling :to :scale]
]

component?: func [
    "Tells whether a component of the system is present."
    name [word!] "The component's name: core, view, draw, graphics, protocols, mezzanine"
][
    found? find system/components name
]

;-- the start-up list and the console's texts
boot-list: func [
    "Answers the block of scripts queued to run at start-up (nothing runs them on its own)."
][
    system/boot-list
]

queue-boot: func [
    "Adds a script to the start-up list unless it is there; answers the list."
    script [file! url! string!] "The script"
][
    if not find system/boot-list script [append system/boot-list script]
    system/boot-list
]

free-boot: func [
    "Removes a script from the start-up list, or empties it when SCRIPT is none; answers the list."
    script [file! url! string! none!] "The script, or none for all"
    /local pos
][
    either none? script [clear system/boot-list] [
        if pos: find system/boot-list script [remove pos]
    ]
    system/boot-list
]

usage: func [
    "Prints the command-line usage."
][
    print {Usage: ruvud-odez [options] [script]
  -s file   run script
  -q        quiet
  --do code run code}
]

about: func [
    "Prints the product, its version and its licence."
][
    print rejoin ["ROVAZ/" system/product " " system/version " -- a Rovaz 2 interpreter"]
    print ["Core" system/core "built" system/build]
    print system/license
]

set-net: func [
    {Stores network settings: a block of the user's email address, the SMTP
host, the POP host, the proxy host, proxy port and proxy type, and the ESMTP
user and password (any of them none, trailing ones may be left out).}
    settings [block!] "The settings, in that order"
][
    settings: reduce settings
    system/user/email: pick settings 1
    system/network/smtp: pick settings 2
    system/schemes/default/host: pick settings 2
    system/network/pop: pick settings 3
    system/schemes/default/proxy/host: pick settings 4
    system/schemes/default/proxy/port-id: pick settings 5
    system/schemes/default/proxy/type: pick settings 6
    system/network/proxy: pick settings 4
    system/schemes/esmtp/user: pick settings 7
    system/schemes/esmtp/pass: pick settings 8
    settings
]

bind?: func [
    {Answers the object a word is bound to, the global context (as
system/words) for a word found there, or none.}
    word [any-word!] "The word"
    /local probe-word value
][
    ; A self word bound to the same context as WORD finds that object.
    probe-word: first bind copy [self] :word
    value: get-isolated probe-word
    either object? :value [value] [
        all [
            object? system/words
            value? in system/words word
            system/words
        ]
    ]
]

funct: func [
    "Defines a function whose set-words, other than its arguments, are local."
    spec [block!] "Arguments, refinements, local words and documentation"
    body [block!] "The code evaluated by each call"
    /local locals pos
][
    locals: collect-words/deep/set/ignore body collect-words spec
    spec: copy spec
    if not empty? locals [
        either pos: find spec /local [insert next pos locals] [append append spec /local locals]
    ]
    make function! spec body
]

; A closure makes a fresh context for every call: its arguments live in a
; context made by USE over a private copy of the body, so functions made
; inside a call keep that call's values after it has returned.
closure-call: func [
    "Evaluates a closure's body for one call (used by the functions CLOSURE makes)."
    [throw]
    words [block!] "The closure's argument, refinement and local words"
    values [block!] "Their values for this call"
    body [block!] "The closure's body"
    /local bound
][
    body: body-of make function! [] body
    bound: use words reduce [body copy words]
    set bound values
    do-isolated body none
]

closure: func [
    {Defines a function like FUNC whose every call gets a context of its own,
so a function made inside a call keeps the values of that call.}
    spec [block!] "Arguments, refinements, local words and documentation"
    body [block!] "The code evaluated by each call"
    /local words getters value
][
    words: make block! 8
    getters: make block! 8
    foreach value spec [
        if any [any-word? :value refinement? :value] [
            append words to word! :value
            if not find [local] to word! :value [append getters to get-word! :value]
        ]
    ]
    remove-each value words [value = 'local]
    make function! spec compose/only [
        closure-call (words) reduce (getters) (copy body)
    ]
]

to-function: func [
    "Makes a function from a block of a spec and a body; a function is answered as it is."
    value [block! any-function!] "A block [spec body] or a function"
][
    either block? :value [make function! first value second value] [:value]
]

closure!: function!

closure?: func [
    "Tells whether a value is a function made by FUNC or CLOSURE (not a native)."
    value [any-type!] "The value to test"
][
    function! = type? :value
]

to-closure: func [
    "Makes a closure from a block of a spec and a body, or from a function."
    value [block! function!] "A block [spec body] or a function"
][
    either block? :value [closure first value second value] [closure spec-of :value body-of :value]
]

apply: func compose [
    "Calls a function with a block of argument values, in the order of its spec."
    fn [any-function!] "The function to call"
    block [block!] "Argument values: arguments, then each refinement's flag and arguments"
    /only "Accepted for compatibility"
] compose [
    do (:apply) :fn block
]

; Raising an error of a chosen id needs the interpreter's help: until it
; offers a way, the error raised is a missing field named after the id.
cause-error: func [
    "Raises an error of the given type and id."
    err-type [word!] "The error's type (script, math, access, user ...)"
    err-id [word!] "The error's id"
    args "Its arguments: a value or a block of up to three values"
    /local error-ids
][
    error-ids: context []
    do reduce [to path! reduce ['error-ids err-id]]
]

throw-error: func [
    "Raises an error of the given type and id (as CAUSE-ERROR)."
    err-type [word!] "The error's type"
    err-id [word!] "The error's id"
    args "Its arguments"
][
    cause-error err-type err-id :args
]

;-- series
offset?: func [
    "Answers how far the second series position is from the first."
    series1 [series!] "The first position"
    series2 [series!] "The second position"
][
    subtract index? series2 index? series1
]

found?: func [
    "Tells whether a value is not none (a FIND result, for example)."
    value [any-type!] "The value to test"
][
    not none? :value
]

append: func [
    "Appends a value to the tail of a series; answers the series at its head."
    series [series! port!] "The series to extend"
    value [any-type!] "The value: a block's values are appended one by one"
    /only "Appends a block as one value"
][
    head either only [insert/only tail series :value] [insert tail series :value]
]

repend: func [
    "Appends a reduced block (or a value) to a series; answers the series at its head."
    series [series! port!] "The series to extend"
    value [any-type!] "A block to reduce, or a value"
    /only "Appends the reduced block as one value"
][
    if block? :value [value: do-isolated reduce ['reduce value] none]
    either only [append/only series :value] [append series :value]
]

join: func [
    {Joins a value and a reduced rest into a new series: a copy of VALUE when
it is a series, else a string of it.}
    value [any-type!] "The first value"
    rest [any-type!] "A block to reduce and append, or a value"
][
    value: either series? :value [copy value] [form :value]
    repend value :rest
]

rejoin: func [
    {Reduces a block and joins its values into a new series of the type of
the first value (a string when it is not a series).}
    block [block!] "The values to join"
][
    block: do-isolated reduce ['reduce block] none
    if empty? block [return block]
    append either series? first block [copy first block] [form first block] next block
]

ajoin: func [
    "Reduces a block and forms its values into one string, with nothing between them."
    block [block!] "The values to join"
][
    head insert copy "" do-isolated reduce ['reduce block] none
]

reform: func [
    "Forms a reduced block: its values separated by spaces."
    value [any-type!] "A block to reduce, or a value"
][
    form either block? :value [do-isolated reduce ['reduce value] none] [:value]
]

remold: func [
    "Molds a reduced block."
    value [any-type!] "A block to reduce, or a value"
    /only "Leaves out the outer brackets"
    /all "Accepted for compatibility"
    /flat "Accepted for compatibility"
][
    value: either block? :value [do-isolated reduce ['reduce value] none] [:value]
    either only [mold/only :value] [mold :value]
]

charset: func [
    "Makes a bitset of characters (as MAKE BITSET! does)."
    chars [string! block! char! binary!] "The characters"
][
    make bitset! chars
]

array: func [
    {Makes a block of SIZE values, none by default; a block of sizes makes
nested blocks.}
    size [integer! block!] "The size, or a block of sizes"
    /initial "Gives every value: a series is copied for each, a function called for each"
    value [any-type!] "The initial value"
    /local block rest
][
    if block? size [
        rest: next size
        size: first size
        if tail? rest [rest: none]
    ]
    ; All the slots at once: a size past what a block may hold is refused
    ; here (out-of-range) before anything is filled.
    block: head insert/dup make block! size none size
    if any [initial rest] [
        repeat i size [
            poke block i case [
                block? rest [either initial [array/initial rest :value] [array rest]]
                series? :value [copy/deep value]
                any-function? :value [value]
                true [:value]
            ]
        ]
    ]
    block
]

replace: func [
    {Replaces the first occurrence of a value in a series (every one with
/all); answers the series at its position.}
    target [series!] "The series to change"
    search [any-type!] "The value to look for"
    replacement [any-type!] "The value put in its place (a function is called with the position)"
    /all "Replaces every occurrence"
    /case "Searches case-sensitively"
    /tail "Answers the position after the last replacement"
    /local start len pos value
][
    start: target
    if any [any-string? target binary? target] [
        if not any [any-string? :search char? :search binary? :search] [search: form :search]
    ]
    len: either any [
        any-string? :search
        binary? :search
        either any-block? target [block? :search] [false]
    ] [length? search] [1]
    if len = 0 [return target]
    while [
        pos: either case [find/case target :search] [find target :search]
    ][
        value: either any-function? :replacement [replacement pos] [:replacement]
        target: change/part pos :value len
        if not all [break]
    ]
    either tail [target] [start]
]

move: func [
    {Moves the value(s) at a series position by an offset, or to an index
with /to; answers the series.}
    source [series!] "The position of the value to move"
    offset [integer!] "How far to move it (or the index with /to)"
    /part "Moves several values"
    length [integer!] "How many"
    /skip "Treats the series as records of a fixed size"
    size [integer!] "The record size"
    /to "Moves to an index counted from the head"
    /local value
][
    length: either part [length] [1]
    if skip [
        length: length * size
        offset: offset * size
    ]
    value: copy/part source length
    remove/part source length
    either to [insert at head source offset value] [insert at source offset + 1 value]
    source
]

swap: func [
    "Exchanges the first values of two series; answers the first series."
    series1 [series!] "The first series"
    series2 [series!] "The second series"
    /local value
][
    value: first series1
    change/only series1 first series2
    change/only series2 value
    series1
]

extract: func [
    "Answers every WIDTH-th value of a series, from the first one (or from /index)."
    series [series!] "The series"
    width [integer!] "The distance between the values taken"
    /index "Starts at another position"
    pos [integer!] "The position of the first value taken"
    /local out
][
    pos: either index [pos] [1]
    out: copy/part series 0
    if width < 1 [return out]
    while [pos <= length? series] [
        either any-block? out [append/only out pick series pos] [append out pick series pos]
        pos: pos + width
    ]
    out
]

alter: func [
    "Removes a value from a series when it is there, else appends it; answers true when it appended."
    series [series!] "The series"
    value [any-type!] "The value"
    /local pos
][
    either pos: find/only series :value [remove pos false] [append/only series :value true]
]

first+: func [
    "Answers the first value of the series a word refers to, and moves the word to the next value."
    'word [word!] "The word"
    /local series
][
    series: get-isolated word
    set-isolated word next series
    pick series 1
]

last?: func [
    "Tells whether a series has one value or none left."
    series [series!] "The series"
][
    1 >= length? series
]

take: func [
    {Removes the first value of a series (the last with /last) and answers
it; with /part a series of that many values.}
    series [series! none!] "The series"
    /last "Takes from the tail"
    /part "Takes several values"
    length [integer!] "How many"
    /local pos value
][
    if not series? series [return none]
    either part [
        if length < 0 [length: 0]
        pos: either last [skip tail series negate length] [series]
        value: copy/part pos length
        remove/part pos length
        value
    ][
        pos: either last [back tail series] [series]
        value: pick pos 1
        remove pos
        :value
    ]
]

; Binds WORDS (a word or a block of words) in BODY to a new context, in
; place, as the loop natives do, and answers the block of bound words.
bind-loop-words: func [
    "Binds a loop's words in its body to a new context; answers the bound words."
    words [word! block!] "A word or a block of words"
    body [block!] "The body (changed in place)"
][
    words: either block? words [copy words] [reduce [words]]
    use words reduce [body words]
]

map-each: func [
    {Evaluates a block for every value (or group of values) of a series and
answers a block of the results; unset results are left out.}
    [throw]
    'word [word! block!] "A word, or block of words, set to the values (local to the body)"
    data [series!] "The series to walk"
    body [block!] "The block to evaluate each time"
    /into "Appends the results to a series instead"
    output [series!] "The series"
    /local words result box word-value
][
    ; The words are bound in a private copy of the body, so a map-each
    ; inside a recursive function keeps its own words.
    body: body-of make function! [] body
    words: bind-loop-words word body
    output: any [output make block! length? data]
    box: reduce [false]
    while [not tail? data] [
        foreach word-value words [
            set word-value pick data 1
            data: next data
        ]
        set/any 'result do-isolated body box
        if first box [return :result]
        if not unset? :result [append/only output :result]
    ]
    output
]

collect: func [
    {Evaluates a block in which KEEP appends a value to the result; answers
the block of kept values.}
    [throw]
    body [block!] "The block to evaluate; KEEP inside it is local to this call"
    /into "Inserts into a series instead, answering the position after the values"
    output [series!] "The series"
    /local keeper result box
][
    output: any [output make block! 16]
    ; KEEP is bound in a private copy, so that a collect running inside
    ; another (a recursive function, for example) keeps its own words.
    body: body-of make function! [] body
    keeper: first bind-loop-words 'keep body
    set keeper func [
        "Appends a value to the block being collected; answers the value."
        value [any-type!] "The value: a block's values are appended one by one"
        /only "Appends a block as one value"
    ][
        output: either only [insert/only output :value] [insert output :value]
        :value
    ]
    box: reduce [false]
    set/any 'result do-isolated body box
    if first box [return :result]
    either into [output] [head output]
]

collect-words: func [
    "Answers the unique words of a block, as words, in the order they first appear."
    block [block! paren!] "The block to look through"
    /deep "Also look inside nested blocks and parens"
    /set "Only words written as set-words"
    /ignore "Leave some words out"
    words [block! none!] "The words to leave out"
    /local out pos stack value word inside
][
    out: make block! 8
    pos: block
    stack: make block! 4
    while [any [not tail? pos not tail? stack]] [
        either tail? pos [
            pos: first back tail stack
            remove back tail stack
        ][
            value: pick pos 1
            pos: next pos
            ; A block that holds itself is looked through once: one already
            ; on the way down (pos and the stack) is not entered again.
            inside: false
            if all [deep any [block? :value paren? :value]] [
                inside: same? head value head pos
                foreach outer stack [if same? head outer head value [inside: true]]
            ]
            either all [deep any [block? :value paren? :value] not inside] [
                append/only stack pos
                pos: value
            ][
                if any [set-word? :value all [not set any-word? :value]] [
                    word: to word! :value
                    if not any [find out word all [words find words word]] [append out word]
                ]
            ]
        ]
    ]
    out
]

;-- loops: the natives do the work, called from an isolated context so that
; the body's words never meet the arguments of these functions.
forall: func compose [
    "Evaluates a block for every position of the series a word refers to; the word is restored after."
    [throw]
    'word [word!] "The word that refers to the series"
    body [block!] "The block to evaluate"
] compose [
    apply-isolated (:forall) reduce [word body]
]

forskip: func compose [
    "Evaluates a block for every SIZE-th position of the series a word refers to; the word is restored after."
    [throw]
    'word [word!] "The word that refers to the series"
    size [integer!] "How far each step moves"
    body [block!] "The block to evaluate"
] compose [
    apply-isolated (:forskip) reduce [word size body]
]

for: func compose [
    {Evaluates a block for values from START to END, stepping by BUMP; the
word is local to the body.}
    [throw]
    'word [word!] "The word set to each value"
    start [number! money! time! date! char! pair! tuple!] "The first value"
    end [number! money! time! date! char! pair! tuple!] "The last value"
    bump [number! money! time! char! pair! tuple!] "The step (zero counts by one)"
    body [block!] "The block to evaluate"
] compose [
    apply-isolated (:for) reduce [word :start :end :bump body]
]

forever: func compose [
    "Evaluates a block again and again, until BREAK, RETURN or an error ends it."
    [throw]
    body [block!] "The block to evaluate"
] compose [
    apply-isolated (:forever) reduce [body]
]

;-- logic and words
!: func [
    "Answers the logical complement of a value (as NOT)."
    value [any-type!] "The value"
][
    not :value
]

++: func [
    "Adds one to the value of a word (a series moves to its next value); answers the old value."
    'word [word!] "The word"
    /local value
][
    value: get-isolated word
    set-isolated word either series? :value [next value] [value + 1]
    :value
]

--: func [
    "Subtracts one from the value of a word (a series moves back); answers the old value."
    'word [word!] "The word"
    /local value
][
    value: get-isolated word
    set-isolated word either series? :value [back value] [value - 1]
    :value
]

also: func [
    "Answers the first of two values (both are evaluated)."
    value1 [any-type!] "The value answered"
    value2 [any-type!] "A value evaluated after it"
][
    :value1
]

quote: func [
    "Answers the next value as it is written, without evaluating it."
    :value [any-type!] "The value"
][
    :value
]

true?: func [
    "Answers true for a value that counts as true, false for none, unset and false."
    value [any-type!] "The value"
][
    not not :value
]

default: func [
    "Sets a word to a value when the word is unset or none; answers the word's value."
    'word [word!] "The word"
    value [any-type!] "The value it gets"
    /local current
][
    current: get-isolated word
    either any [unset? :current none? :current] [set-isolated word :value] [:current]
]

attempt: func compose [
    "Evaluates a block; answers its value, or none when an error was raised."
    [throw]
    block [block! paren!] "The block to evaluate"
] compose [
    apply-isolated (:attempt) reduce [block]
]

resolve: func [
    "Sets the fields of TARGET that SOURCE also has to SOURCE's values; answers TARGET."
    target [object!] "The object to change"
    source [object!] "The object to take values from"
    /local names word
][
    names: words-of target
    foreach word words-of source [
        if find names word [set/any in target word get/any in source word]
    ]
    target
]

dispatch: func [
    {Calls the handler that a block of key/handler pairs gives for a key (or
for the key DEFAULT): a function is called with the key, a block is
evaluated; answers the handler's value, or none.}
    [throw]
    key [any-type!] "The key"
    handlers [block!] "Key and handler pairs"
    /local handler pos
][
    pos: handlers
    while [all [not tail? pos :key <> first pos]] [pos: skip pos 2]
    handler: either tail? pos [select handlers 'default] [pick pos 2]
    case [
        any-function? :handler [apply-isolated :handler reduce [:key]]
        block? :handler [do-isolated handler none]
        true [none]
    ]
]

;-- files and directories; the natives of most of these names come back
; after start-up, and until then these call them.
info?: func [
    "Answers an object with the size, date and type (file or directory) of a file, or none."
    target [file! url!] "The file"
][
    if not exists? target [return none]
    make object! [
        size: size? target
        date: modified? target
        type: either dir? target ['directory] ['file]
    ]
]

exists?: func compose [
    "Tells whether a file or directory exists."
    target [file! url!] "The file"
] compose [
    apply-isolated (:exists?) reduce [target]
]

size?: func compose [
    "Answers the size of a file in bytes, or none."
    target [file! url!] "The file"
] compose [
    apply-isolated (:size?) reduce [target]
]

modified?: func [
    "Answers the date a file was last changed, or none when the file system does not tell."
    target [file! url!] "The file"
][
    none
]

dir?: func compose [
    "Tells whether a file name names a directory."
    target [file! url!] "The name"
] compose [
    apply-isolated (:dir?) reduce [target]
]

echo: func [
    "Copies what print, prin and probe write to a file, appending (none stops it); answers the target."
    target [file! none!] "The file, or none"
][
    system/ports/echo: target
]

what-dir: func [
    "Answers the current directory."
][
    copy system/script/path
]

change-dir: func [
    "Changes the current directory; answers it."
    dir [file! string!] "The new directory, absolute or relative to the current one"
][
    dir: dirize to file! dir
    if #"/" <> first dir [dir: join what-dir dir]
    dir: clean-path dir
    if not dir? dir [cause-error 'access 'cannot-open dir]
    system/script/path: dir
]

list-dir: func [
    "Prints the names in a directory, four to a line."
    dir [file! none!] "The directory (none for the current one)"
    /local files n
][
    files: read dirize any [dir what-dir]
    n: 0
    foreach file sort files [
        prin head insert/dup tail form file " " max 0 20 - length? form file
        n: n + 1
        if n // 4 = 0 [print ""]
    ]
    if n // 4 <> 0 [print ""]
    exit
]

rename: func compose [
    "Renames a file."
    old [file! url!] "The file"
    new [file! url! string!] "Its new name"
] compose [
    apply-isolated (:rename) reduce [old new]
]

clean-path: func compose [
    "Answers a file name with its . and .. parts worked out, made absolute."
    target [file! url! string!] "The name"
] compose [
    apply-isolated (:clean-path) reduce [target]
]

split-path: func compose [
    "Splits a file name into its directory and the rest; answers a block of the two."
    target [file! url! string!] "The name"
] compose [
    apply-isolated (:split-path) reduce [target]
]

delete: func compose [
    "Deletes a file."
    target [file! url!] "The file"
] compose [
    apply-isolated (:delete) reduce [target]
]

dirize: func compose [
    "Answers a file name ending in a slash."
    path [file! string! url!] "The name"
] compose [
    apply-isolated (:dirize) reduce [path]
]

undirize: func [
    "Answers a file name without a trailing slash."
    path [file! string! url!] "The name"
][
    path: copy path
    if all [not empty? path #"/" = pick back tail path 1] [remove back tail path]
    path
]

make-dir: func compose [
    "Makes a directory; answers its name."
    path [file! url!] "The directory"
    /deep "Also makes the directories above it"
] compose [
    apply-isolated (:make-dir) reduce [path deep]
]

delete-dir: func [
    "Deletes a directory with everything in it."
    dir [file!] "The directory"
    /local files file
][
    ; A while loop, because the recursive call would bind a foreach body
    ; again, in place, away from this call's loop.
    dir: dirize dir
    if files: attempt [read dir] [
        while [not tail? files] [
            file: join dir first files
            either #"/" = pick back tail file 1 [delete-dir file] [delete file]
            files: next files
        ]
    ]
    delete dir
]

suffix?: func compose [
    "Answers the suffix of a file name (from its last dot), or none."
    path [file! string! url!] "The name"
] compose [
    apply-isolated (:suffix?) reduce [path]
]

ls: func [
    "Prints the names in a directory (the current one when none is given)."
    'dir [any-type!] "The directory"
][
    list-dir either any [unset? :dir none? :dir] [none] [to file! dir]
]

pwd: func [
    "Prints the current directory."
][
    print what-dir
]

rm: func [
    "Deletes a file."
    target [file!] "The file"
][
    delete target
]

cd: func [
    "Changes the current directory (a word or path is taken as a name); prints it when none is given."
    'dir [any-type!] "The directory"
][
    either any [unset? :dir none? :dir] [print what-dir] [
        change-dir either paren? :dir [do-isolated dir none] [to file! dir]
    ]
]

more: func [
    "Prints a file a screenful at a time; q at the prompt stops."
    file [file! url! string!] "The file"
    /local lines n
][
    lines: read/lines to file! file
    n: 0
    foreach line lines [
        print line
        n: n + 1
        if all [n // 22 = 0 n < length? lines] [
            if "q" = ask "-- more (q stops) --" [break]
        ]
    ]
    exit
]

in-dir: func [
    "Evaluates a block with another current directory; answers its value."
    [throw]
    dir [file!] "The directory"
    block [block!] "The block to evaluate"
    /local old result box
][
    old: what-dir
    change-dir dir
    box: reduce [false]
    set/any 'result do-isolated block box
    change-dir old
    :result
]

to-relative-file: func [
    "Answers a file name relative to the current directory when it lies below it."
    file [file! string!] "The name"
    /local here
][
    here: what-dir
    either all [here = copy/part file length? here] [to file! skip file length? here] [file]
]

;-- the console
input: func [
    "Reads a line from standard input, without its line end; none at the end of input."
    /local line
][
    if not port? system/ports/input [system/ports/input: open [scheme: 'console]]
    if line: copy system/ports/input [
        while [all [not empty? line find crlf last line]] [remove back tail line]
    ]
    line
]

ask: func [
    "Prints a prompt and reads a line from standard input."
    question [any-type!] "The prompt"
][
    prin question
    input
]

confirm: func [
    {Asks a question until the answer is yes or no (or one of two given
choices); answers true for yes (or the first choice).}
    question [any-type!] "The question"
    /with "Takes other answers"
    choices [string! block!] "A yes answer, or a block of the yes and the no answers"
    /local answer yes-answers no-answers
][
    yes-answers: ["y" "yes"]
    no-answers: ["n" "no"]
    if with [
        either string? choices [yes-answers: reduce [choices]] [
            yes-answers: reduce [first choices]
            no-answers: reduce [second choices]
        ]
    ]
    forever [
        answer: ask question
        if none? answer [return false]
        answer: trim answer
        if find yes-answers answer [return true]
        if find no-answers answer [return false]
    ]
]

;-- to- functions: one per datatype, each calling TO with it.
foreach type datatypes [
    if not find [unset! object! function! native! op! routine! struct!] to word! mold type [
        set to word! join "to-" form type func reduce [
            join "Converts a value to " mold type
            'value [any-type!] "The value to convert"
        ] compose [
            to (type) :value
        ]
    ]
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
    ; The parts of the system; component? looks here.
    components: [core mezzanine protocols graphics draw view]
    ; Scripts queued by queue-boot; nothing runs them on its own.
    boot-list: []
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
        pop: none
        proxy: none
    ]
    locale: make object! [
        months: ["January" "February" "March" "April" "May" "June" "July"
            "August" "September" "October" "November" "December"]
        days: ["Monday" "Tuesday" "Wednesday" "Thursday" "Friday" "Saturday" "Sunday"]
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
