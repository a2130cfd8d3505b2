; env: TZ=XST-5:30
; Dates and times: the calendar, fields read and written through paths,
; dates made from blocks, and now (checked by its properties).

; Day numbers both ways: day 0 is 1-Jan-1970.
foreach n [0 -1 11016 11017 -719468 2932896] [print [n to date! n]]
foreach d [1-Jan-1970 4-Jan-1970 5-Jan-1970 31-Dec-1969 29-Feb-2000 31-Dec-2000] [
    print [d d/weekday d/yearday]
]

; Reading every field of a date with a time and zone, and of one without.
foreach d [31-Dec-2000/10:20:30.5+5:30 29-Feb-2000] [
    foreach f [year month day date time weekday yearday zone] [prin [f mold d/:f ""]]
    print ""
]
foreach t [1:30:45 1:30:45.25 -1:30:45 0:00] [print [t t/hour t/minute t/second]]

; Errors from reading: each row is the path's value and the error it raises.
show: func [blk /local e] [e: disarm try blk reduce [e/id e/arg1 e/arg2]]
d: 1-Jan-2000
t: 1:00
probe reduce [show [d/hour] show [d/1] show [t/day]]

; Writing fields: each row sets one field of 15-Jan-2000/10:00+1:00 and prints the date.
foreach [field value] reduce [
    'year 2004  'month 14  'month 0  'day 0  'day 32  'day 31.9  'date 1-Jun-1999/5:00
    'time none  'time 12:30:15.5  'time 3-Mar-2003/1:02:03  'time 3600  'time 1.5
    'zone 2  'zone -1:30  'zone 1-Jan-2000/0:00-3:00
] [
    d: 15-Jan-2000/10:00+1:00
    set-field: to set-path! reduce ['d field]
    do reduce [set-field :value]
    print [field mold :value "->" mold d]
]
probe reduce [
    show [d: 1-Jan-2000 d/date: 5]
    show [d: 1-Jan-2000 d/time: "noon"]
    show [d: 1-Jan-2000 d/zone: 1.5]
    show [d: 1-Jan-2000 d/weekday: 1]
]

; Dates from blocks: three to five values, year or day first.
foreach spec [
    [2000 1 15] [15 1 2000] [1 2 99] [2000 1 32] [2000.4 1.6 15] [2000 1 15 10:00]
    [2000 1 15 10:00 2:00] [2000 1 15 25:00 -2:30] [1 1 0] [0 1 1] [9999 12 31] ["2000" 1 15]
    [#"^A" 2 2000]
] [print [mold spec "->" mold make date! spec]]
foreach spec [
    [2000 13 1] [2000 0 1] [10000 1 1] [2000 1] [] [2000 1 15 "10:00"] [2000 1 15 10:00 2]
    [2000 1 15 10:00 2:00 0] [2000 "1" 15]
] [print [mold spec "->" mold show [make date! spec]]]
print equal? make date! [2000 1 15] make date! [15 1 2000]

; now: the system zone (set by TZ for this test), the clock's date and its refinements.
d: now
print [date? d now/zone d/zone]
; /time comes before /date in precedence
print [none? now/date/time  time? now/date/time  integer? now/year now/year > 2000]
print [(now/month >= 1) (now/month <= 12) (now/day >= 1) (now/day <= 31)]
print [(now/weekday >= 1) (now/weekday <= 7) (now/yearday >= 1) (now/yearday <= 366)]
print [time? now/time (now/time >= 0:00) (now/time < 24:00) date? now/precise]
; the weekday, yearday and date agree with the calendar (retried in case midnight passes)
agree: false
loop 3 [
    d: now
    if all [d/weekday = now/weekday d/yearday = now/yearday d/date = now/date] [agree: true break]
]
print agree

; /utc is reachable only through a spec that declares it as a tenth refinement.
now: native [/year /month /day /time /zone /date /weekday /yearday /precise /utc]
u: now/utc
print [u/zone now/utc/zone now/zone]
; local and UTC readings are the same instant (retried in case a second passes)
same-instant: false
loop 3 [if now = now/utc [same-instant: true break]]
print same-instant
