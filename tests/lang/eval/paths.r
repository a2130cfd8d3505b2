; Paths, set-paths and get-paths over objects, series, pairs, tuples, dates.
o: make object! [a: 1 b: make object! [c: 2]]
print [o/a o/b/c]
o/new-field: 3 print o/new-field
probe :o/missing
print get in disarm try [o/missing] 'id
s: "abc" probe s/2
bin: #{0102} probe bin/1
blk: [x 1 y 2] print [blk/y blk/2]
blk/y: 5 probe blk
blk/z: 6 probe blk
blk/1: 'w probe blk
p: 1x2 p/y: 5 probe p
bb: [1x2] bb/1/y: 5 probe bb
t: 1.2.3 print [t/2 get in disarm try [t/4] 'id]
t/5: 9 probe t
d: 3-Jan-2000/10:30+2:00 print [d/year d/month d/day d/weekday d/yearday d/time d/zone]
d/time: none probe d
f: %dir probe f/name
f: %dir/ probe f/name
print get in disarm try [s/9] 'id
print get in disarm try [s/x] 'id
n: 5 print get in disarm try [n/x] 'id
