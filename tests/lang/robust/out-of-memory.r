; memory-limit: 600000
; Memory that cannot be had raises out-of-memory, which try catches; the
; script goes on.  Sizes past what one series or image may hold are refused
; at once.
id-of: func [code] [get in disarm try code 'id]

x: "ab"
probe id-of [loop 40 [x: join x x]]
probe 2 ** 20 < length? x
x: none
recycle

images: copy []
probe id-of [loop 200 [append images make image! 1000x1000]]
probe all [0 < length? images  200 > length? images]
images: none
recycle

foreach code [
    [make image! 20000x20000]
    [make image! 9223372036854775807x2]
    [array 9223372036854775807]
    [array/initial 100000000000 0]
    [insert/dup copy [] 1 9223372036854775807]
][probe id-of code]
probe array/initial [2 3] 0
probe array -1
print "alive"
