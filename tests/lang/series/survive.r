; Every series native takes every kind of value in every argument without
; crashing: each call either answers or raises a language error.  The run
; counts the calls and lists the error ids it met, in order of appearance
; (an error value that a native hands back unchanged counts as met too).

use [append collect empty?] [
    append: native [series value /only]
    collect: native [body]
    empty?: native [series]

    past-text: skip t: copy "abcdef" 4
    clear next t
    past-block: skip b: copy [1 2 3 4] 3
    clear next b
    img: make image! 2x2
    samples: reduce [
        none true false 0 1 -1 2147483648 -2147483649 1.5 -0.5 #"a" #"^@"
        1.2.3 1.2.3.4.5 3x4 -2x0 $1.50 10:00 -1:30:15.5 1-Jan-2000 1-Jan-2000/10:00
        "str" tail "str" past-text #{0102} tail #{} [1 2] tail [1] past-block first [(1 2)]
        'word first [w:] first [:w] first ['w] first [/r]
        first [a/b] first [a/b:] first [:a/b] first ['a/b]
        %file http://x.org me@x.org #iss <tag>
        make object! [a: 1] func [x] [x] :print integer! try [1 / 0] img
    ]

    one: reduce [
        :head :tail :head? :tail? :next :back :index? :length? :empty?
        :first :second :third :fourth :fifth :sixth :seventh :eighth :ninth :tenth :last
        :clear :copy :remove :reverse :collect :keep
    ]
    two: reduce [:skip :at :pick :insert :change :append]
    three: reduce [:poke :remove-each]

    calls: 0
    ids: copy []
    seen?: func [x] [foreach y ids [if y = x [return true]] false]
    attempt-call: func [code /local r] [
        calls: calls + 1
        if error? set/any 'r try code [
            r: get in disarm r 'id
            if not seen? r [insert tail ids r]
        ]
    ]

    foreach v samples [
        foreach f one [attempt-call [f :v]]
        foreach f two [
            attempt-call [f :v 1]
            attempt-call [f copy "abc" :v]
            attempt-call [f copy [a b] :v]
            attempt-call [f copy #{0102} :v]
            attempt-call [f img :v]
        ]
        foreach f three [
            attempt-call [f :v 1 2]
            attempt-call [f 'x :v 2]
            attempt-call [f copy [a b] :v 2]
            attempt-call [f copy "ab" 1 :v]
        ]
        attempt-call [insert/part/only/dup copy "abc" :v :v 2]
        attempt-call [insert/part/only/dup copy [a b] 'x :v :v]
        attempt-call [insert/dup copy #{01} #{02} :v]
        attempt-call [change/part/only/dup copy [a b c] 'x :v 2]
        attempt-call [change/part/dup copy "abc" "x" :v :v]
        attempt-call [change/part/dup :v "x" 1 2]
        attempt-call [copy/part/deep copy [a [b] "c"] :v]
        attempt-call [copy/part/deep :v 1]
        attempt-call [copy/part "abc" :v]
        attempt-call [remove/part copy "abcdef" :v]
        attempt-call [remove/part :v 2]
        attempt-call [reverse/part copy [1 2 3] :v]
        attempt-call [reverse/part :v 2]
    ]
    print ["calls:" calls]
    print ["errors met:" mold ids]
]
