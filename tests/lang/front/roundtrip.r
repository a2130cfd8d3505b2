; Every scannable datatype molds to text that loads back as an equal value,
; and form gives the readable text.
values: [
    none true false 0 -5 9223372036854775807 1.5 -0.25 1e300 3.0 #"a" #"^/" #"^""
    1.2.3 1.2.3.4.5.6.7.8.9.10 3x4 -1x-2 "plain" {with "quotes"} "line^/feed" {}
    #{00FF10} 64#{QUJD} %file.txt %dir/sub/ http://example.org/a?b=1 user@example.org
    #issue <tag a="1"> $1.25 -$0.50 10:30 1:30:05.25 -0:01:30 1-Jan-2000 3-Mar-2021/10:30+2:00
    word set-word: :get-word 'lit-word /refinement a/b/c :a/b a/b: 'a/b
    [nested [block] (paren)] (1 + 2)
]
foreach v values [
    text: mold :v
    back-again: load text
    ok: either any [block? :v paren? :v any-path? :v] [equal? mold :v mold :back-again] [equal? :v :back-again]
    print [text "|" form :v "|" ok]
]
