; Reads a file whole and writes it back under another name; prints the
; seconds the read and the write took together.  The names come from the
; environment (set by files.sh).
source: to-file get-env "ROVAZ_BENCH_SOURCE"
target: to-file get-env "ROVAZ_BENCH_TARGET"
start: now/precise
data: read/binary source
if none? write/binary target data [print "write failed" quit]
finish: now/precise
print round/to to-decimal finish/time - start/time 0.001
