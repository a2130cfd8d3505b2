; Years, months, days and zones far out of range raise out-of-range instead
; of overflowing into nonsense; years before 1 mold in a form that loads back.
x: 1-Jan-2000/10:00
foreach code [
    [x/year: 9223372036854775807]
    [x/month: -9223372036854775808]
    [x/day: 1000000000001]
    [x/zone: 9223372036854775807]
    [x/zone: -9223372036854775808]
    [to-date [-9223372036854775808 1 1]]
    [make date! [1 1 9223372036854775807]]
][print [mold code "->" get in disarm try code 'id]]
probe x
x/month: 14
probe x
foreach text ["0-0-0" "1-Jan--44" "31-Dec--1/12:00+2:00"] [
    d: load text
    print [text "->" mold d (load mold d) = d]
]
probe 1-Jan-2000 + 9223372036854775807
