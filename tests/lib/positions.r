ROVAZ [title: "Series results with their positions, for the series tests"]
; show prints a code block and its result: a series as its whole text and its
; position (text @ index), anything else molded, an error by its id.
; cases shows every block of a block.

show: func [code /local r] [
    if error? set/any 'r try code [
        print [mold code "!!" get in disarm r 'id]
        exit
    ]
    either any [string? :r block? :r binary? :r paren? :r file? :r tag? :r image? :r] [
        print [mold code "==" mold head :r "@" index? :r]
    ] [
        print [mold code "==" mold :r]
    ]
]
cases: func [blk] [foreach code blk [show code]]
