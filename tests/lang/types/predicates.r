; type? and the type predicates, one family per line.

probe reduce [none? none none? 0 unset? () logic? false logic? 0]
probe reduce [integer? 1 integer? 1.0 decimal? 1.5 char? #"a" tuple? 1.2.3 pair? 1x2 money? $1 time? 1:00 date? 1-Jan-2000]
probe reduce [string? "s" binary? #{00} file? %f url? http://x.org email? a@b.c issue? #i tag? <t> string? %f]
probe reduce [block? [] paren? first [(1)] path? 'a/b set-path? first [a/b:] get-path? first [:a/b] lit-path? first ['a/b] path? first ['a/b]]
probe reduce [word? 'w set-word? first [w:] get-word? first [:w] lit-word? first ['w] refinement? /r word? "w"]
probe reduce [object? make object! [] native? :print datatype? integer! error? try [1 / 0] image? make image! 1x1 bitset? make bitset! "a" vector? 1]
probe reduce [function? :print function? func [] [] any-function? :print any-function? 'print op? :+ op? :add]
probe reduce [number? 1 number? 1.5 number? $1]
probe reduce [any-word? first [w:] any-word? /r any-word? "w"]
probe reduce [any-string? %f any-string? <t> any-string? "s" any-string? #{00}]
probe reduce [any-block? [] any-block? first [(1)] any-block? 'a/b]
probe reduce [any-path? 'a/b any-path? first [a/b:] any-path? []]
probe reduce [series? "s" series? [] series? %f series? #{00} series? make image! 1x1 series? 'a/b series? make bitset! "a" series? 1]
probe reduce [hash? [] list? [] symbol? 'w symbol? "w"]
probe reduce [event? 1 event? none bound? 1 bound? none]

; Ports are objects whose __port field is true.
port: make object! [__port: true]
probe reduce [port? port port? make object! [__port: false] port? 1 object? port]
probe type? port
probe type?/word port
probe (type? port) = port!

; type? answers a datatype! value, or a word! with /word
probe reduce [type? 1 type? type? 1 integer? type? 1 datatype? type? 1]
probe reduce [type? none type? :print type? first [a/b:] type? func [] []]
probe reduce [type?/word 1.5 word? type?/word 1.5]
