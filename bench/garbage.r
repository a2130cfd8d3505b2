; Allocation: a new string and a new block per iteration, all garbage.
loop 4000000 [s: copy "some text" b: reduce [s 1 2]]
print "done"
