ROVAZ [title: "Shared helpers of the language tests"]
; show prints a code block and its value ("==") or the id of the error it
; raised ("!!"); cases shows every block of a block.

show: func [code /local text r] [
    text: mold code
    either error? set/any 'r try code [
        print [text "!!" get in disarm r 'id]
    ][
        print [text "==" mold :r]
    ]
]
cases: func [blk] [foreach code blk [show code]]
