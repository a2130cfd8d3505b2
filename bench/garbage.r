loop 20000000 [s: copy "some text" b: reduce [s 1 2]]
print "done"
