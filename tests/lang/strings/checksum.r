; Encodings, checksums, digests and compression.  Each case prints its code
; and its result (errors as their id and arguments).
show: func [code /local src r e] [
    src: mold/only code
    r: try code
    either error? :r [
        e: disarm :r
        print [src "== error" e/id mold e/arg1 mold e/arg2 mold e/arg3]
    ] [print [src "==" mold :r]]
]
cases: func [block] [foreach code block [show code]]

print "-- enbase"
cases [
    [enbase "abc"]
    [enbase/base "abc" 16]
    [enbase/base "abc" 2]
    [enbase #{00}]
    [enbase #{0000}]
    [enbase #{FBFF}]
    [enbase ""]
    [enbase next "abc"]
    [enbase/base #{00FF7F} 16]
    [enbase/base "abc" 7]
    [enbase/base "abc" "16"]
    [enbase 5]
    [enbase %abc]
]

print "-- debase"
cases [
    [debase "YWJj"]
    [debase "YW Jj^/=="]
    [debase "+/+/"]
    [debase "YQ"]
    [debase "Y"]
    [debase/base "616263" 16]
    [debase/base "616" 16]
    [debase/base "zz" 16]
    [debase/base "fF" 16]
    [debase/base "6" 16]
    [debase/base "01100001 x 0110" 2]
    [debase/base next "x6162" 16]
    [debase #{00}]
    [debase 'abc]
]

print "-- enbase / debase round trips"
bins: [#{} #{00} #{FF} #{0001} #{DEADBEEF} #{00FF7F80} #{0102030405060708090A}]
bad: 0
foreach b bins [
    foreach base [2 16 64] [
        if not strict-equal? b debase/base enbase/base b base base [bad: bad + 1 print ["round trip" mold b base]]
    ]
]
print [bad "round trips failed"]

print "-- default, TCP and hash checksums"
cases [
    [checksum "abc"]
    [checksum #{616263}]
    [checksum next "xabc"]
    [checksum ""]
    [checksum "The quick brown fox jumps over the lazy dog"]
    [checksum/tcp "abc"]
    [checksum/tcp "ab"]
    [checksum/tcp ""]
    [checksum/tcp #{FFFF}]
    [checksum/tcp "The quick brown fox jumps over the lazy dog"]
    [checksum/hash "abc" 1000]
    [checksum/hash "ABC" 1000]
    [checksum/hash "The quick brown fox jumps over the lazy dog" 1000000]
    [checksum/hash "abc" 1]
    [checksum/hash "abc" -5]
]
print "-- the hash upper-cases by the Windows-1252 table"
print [checksum/hash "^(E9)" 1000000 checksum/hash "^(C9)" 1000000 checksum/hash "^(FF)" 1000000 checksum/hash "^(9F)" 1000000]

print "-- every text type is checksummed as its text"
foreach [v text] [%abc "abc" http://x.y "http://x.y" a@bc "a@bc" #abc "abc" <abc> "abc"] [
    print [type? v equal? checksum v checksum text equal? checksum/method v 'md5 checksum/method text 'md5]
]

print "-- digests"
cases [
    [checksum/method "abc" 'md5]
    [checksum/method "abc" 'sha1]
    [checksum/method "abc" 'SHA1]
    [checksum/method "" 'md5]
    [checksum/secure "abc"]
    [checksum/secure/method "abc" 'md5]
    [checksum/method/tcp "abc" 'md5]
]

print "-- HMAC (RFC 2202 vectors)"
big-key: #{AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA}
cases [
    [checksum/method/key "what do ya want for nothing?" 'md5 "Jefe"]
    [checksum/method/key "what do ya want for nothing?" 'sha1 "Jefe"]
    [checksum/key "what do ya want for nothing?" "Jefe"]
    [checksum/key "what do ya want for nothing?" #{4A656665}]
    [checksum/key "what do ya want for nothing?" next "xJefe"]
    [checksum/key "abc" ""]
    [checksum/secure/method/key "what do ya want for nothing?" 'md5 "Jefe"]
    [checksum/method/key "Test Using Larger Than Block-Size Key - Hash Key First" 'md5 big-key]
    [checksum/method/key "Test Using Larger Than Block-Size Key - Hash Key First" 'sha1 big-key]
]

print "-- checksum errors"
cases [
    [checksum 1]
    [checksum [a b]]
    [checksum none]
    [checksum/method "abc" 'crc]
    [checksum/method "abc" "md5"]
    [checksum/method 5 'md5]
    [checksum/key "abc" 5]
    [checksum/method/key "abc" 'foo 5]
    [checksum/hash "abc" "10"]
    [checksum/hash "abc" 10.0]
]

print "-- compress"
c: compress "hello hello hello hello"
print [first c mold skip c (length? c) - 4]
cases [
    [compress "abc"]
    [compress next "xabc"]
    [compress #{616263}]
    [compress ""]
    [compress 5]
    [compress [a]]
]

print "-- decompress round trips"
long: copy "" repeat i 2000 [append long form i]
hex: copy "" repeat i 256 [append hex skip form to-hex i - 1 6]
all-bytes: debase/base hex 16
texts: reduce ["" "a" "hello hello hello hello" long as-string all-bytes]
foreach t texts [
    d: decompress compress t
    print [length? t strict-equal? d t string? d]
]
print strict-equal? as-string all-bytes decompress compress all-bytes

print "-- decompress reads the whole binary and ignores the trailer"
c: compress "abcabcabc"
n: length? c
cases [
    [decompress next c]
    [decompress copy/part c n - 8]
    [decompress append copy c "junk after the stream"]
    [decompress append copy/part #{78} 1 skip c 1]
    [decompress append copy/part c 1 append #{00} skip c 2]
    [decompress "x"]
    [decompress 5]
]
bad: 0
repeat i n - 9 [if decompress copy/part c i - 1 [bad: bad + 1 print ["prefix" i - 1 "decoded"]]]
print [bad "truncated prefixes decoded"]

print "-- malformed streams give none"
cases [
    [decompress #{}]
    [decompress #{78}]
    [decompress #{799C4B4C4A0600024D0127}]
    [decompress #{7801010300FCFF616263}]
    [decompress #{78014B040200}]
    [decompress #{78010103000000616263}]
    [decompress #{7801010A00F5FF6162}]
    [decompress #{78014B1C03}]
    [decompress #{78014B043E00}]
    [decompress #{78014B044200}]
    [decompress #{78010500920400000000}]
    [decompress #{78010107}]
    [decompress #{78014A0400}]
]

print "-- damaged streams never crash"
c: compress long
survived: 0
repeat i 200 [
    damaged: append append copy/part c i #{FF} skip c i + 1
    d: decompress damaged
    if any [none? d string? d] [survived: survived + 1]
]
print [survived "damaged streams survived"]

print "-- every datatype in every argument"
do %../../lib/samples.r
gone-bin: copy #{010203} tb: skip gone-bin 2 clear gone-bin
append samples tb
probes: [
    [enbase :x] [enbase/base "ab" :x] [debase :x] [debase/base "YWJj" :x] [checksum :x]
    [checksum/tcp :x] [checksum/hash :x 10] [checksum/hash "a" :x] [checksum/method "a" :x]
    [checksum/key "a" :x] [checksum/secure :x] [compress :x] [decompress :x]
]
calls: 0
foreach p probes [
    f: func [x] p
    foreach v samples [try [f :v] calls: calls + 1]
]
print [calls "calls survived"]
