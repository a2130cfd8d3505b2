; Image files whose headers lie: sizes no data of their length could fill
; are refused before anything is allocated (the bytes then load as text),
; and malformed data never reads or writes outside its buffers.
bmp-header: #{424D0004000000000000360000002800000010005B001000000001001800000000000000000000000000000000000000000000000000}
foreach [name bytes] reduce [
    "PNG header of 16384x16384, 33 bytes" #{89504E470D0A1A0A0000000D4948445200004000000040000806000000FFFFFFFF}
    "16-bit PGM, 19 bytes" #{5035203320312036353533352000000000000000}
    "JPEG with an oversized Huffman table" #{FFD8FFC4001313FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF}
    "1 KB BMP of 5963792x16" append copy bmp-header head insert/dup copy #{} #{00} 970
    "GIF of 65535x65535, 13 bytes" #{474946383961FFFFFFFF800000}
][print [name "->" type? load bytes]]

; Headers whose size fits their data still give an image of that size when
; the data cannot be decoded.
i: load #{4749463839610700090000}
probe i/size
i: load append copy/part bmp-header 18 #{0500000004000000000000}
probe i/size
