ROVAZ [title: "HTTP read benchmark"]
; Reads the URL given on the command line whole and prints its length.
print length? read to-url first system/script/args
