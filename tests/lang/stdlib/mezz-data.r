; Mezzanine functions on numbers, series and dates: sum, average, clamp,
; between?, range, count-of, index-of, flatten, filter, fold, today,
; day-name, month-name, date-stamp, delta-time.

do %../../lib/cases.r

print "-- numbers"
cases [
    [sum [1 2 3.5]] [sum []] [sum [$1 $2.50]] [sum [1 "x"]] [average [1 2 3 4]] [average []]
    [clamp 5 1 3] [clamp -1 0 10] [clamp 2.5 0 10] [between? 5 1 10] [between? 0 1 10] [between? 1 1 1]
    [range 1 5] [range 5 1] [range/step 0 1 0.25] [range/step 10 1 -4] [range #"a" #"d"]
    [range 1 1] [range/step 1 3 0]
]

print "-- series"
cases [
    [count-of "banana" #"a"] [count-of [1 2 1 1] 1] [count-of [] 1] [count-of "aaaa" "aa"]
    [index-of [a b c] 'c] [index-of "abc" #"z"] [index-of next [a b a] 'a]
    [flatten [1 [2 [3 4]] 5]] [flatten/deep [1 [2 [3 4]] 5]] [flatten []] [flatten [(a) [b]]]
    [filter [1 2 3 4 5] :odd?] [filter "a1b2" func [c] [find "0123456789" c]] [filter [] :odd?]
    [fold [1 2 3 4] 0 :add] [fold ["a" "b"] "" func [acc s] [join acc s]] [fold [] 7 :add]
]
; filter and fold may be used again inside the functions they call.
deep-odd: func [b] [filter b func [v] [either block? v [not empty? deep-odd v] [odd? v]]]
probe deep-odd [1 [2] [3 4] 6 7]
probe fold [[1 2] [3] [4 5 6]] 0 func [acc b] [acc + fold b 0 :add]

print "-- dates and times"
d: 5-Jan-2024/10:20:30
cases [
    [day-name d] [month-name d] [day-name 1-Jan-2024] [month-name 31-Dec-1999]
    [date-stamp d] [date-stamp/time d] [date-stamp/time 7-Mar-0999] [date? today]
    [time? delta-time [loop 100 [1 + 1]]]
]
