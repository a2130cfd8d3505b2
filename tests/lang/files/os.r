; The environment and starting programs: launch runs this interpreter
; again, run hands a document to the desktop's opener (absent here).

print "-- get-env, set-env, list-env"
set-env "ROVAZ_TEST_VAR" "a value"
probe get-env "ROVAZ_TEST_VAR"
probe get-env 'ROVAZ_TEST_VAR
set-env 'ROVAZ_TEST_VAR none
probe get-env "ROVAZ_TEST_VAR"
set-env "ROVAZ_TEST_VAR" 12
probe get-env "ROVAZ_TEST_VAR"
probe get-env "ROVAZ_TEST_UNSET_VAR"
probe set-env "ROVAZ=BAD" "x"
env: list-env
probe select env "ROVAZ_TEST_VAR"
probe even? length? env
probe string? first env

dir: append append copy %/tmp/rovaz-os- checksum form now/precise %/
make-dir dir
; The started interpreter runs a script that writes its own command line
; under a temporary name and renames it, so the file appears complete or
; not at all.
write child: append copy dir %child.r {
    ROVAZ []
    write %done.tmp read %/proc/self/cmdline
    rename %done.tmp %done.txt
}
done: append copy dir %done.txt
dir-text: to-string dir
; Waits (a bounded while) for the child's file and answers the arguments
; written there after the program's own path, each ended by "|", with the
; temporary directory shown as DIR/.
await: func [/local text at] [
    loop 20000000 [if exists? done [break]]
    text: read done
    delete done
    while [at: find text #"^@"] [change at #"|"]
    text: find/tail text "|"
    if at: find text dir-text [change/part at "DIR/" length? dir-text]
    text
]

print "-- launch starts the interpreter with -s and the script"
; Nothing is printed between launch and the child's file, so the child's
; banner line always comes right after the line before the launch.
r: launch child
print ["launch answered" mold r "and the child wrote" mold await]
r: launch/install to-string child
print ["with /install:" mold await]
; /as-is hands the text over as a command line: quotes group, blanks split
r: launch/as-is append append copy {"} child {" extra words}
print ["with /as-is:" mold await]
; without /as-is the text is one argument, whatever characters it holds
write odd: append copy dir "odd name; $HOME.r" read child
r: launch odd
print ["one argument:" mold await]

print "-- run without an opener on the PATH does nothing"
path: get-env "PATH"
set-env "PATH" ""
probe run child
probe run none
set-env "PATH" path

delete child
delete odd
delete dir
print ["directory removed:" not exists? dir]
