; The words and the system object the boot text and the modules give every
; script: constants, aliases, system fields and prototypes, the start-up
; list, the console texts, network settings and directory names.

print "-- constants and aliases"
probe reduce [on off yes no zero net-watch dns-watch mail-watch ftp-watch http-watch port-watch view-watch boot-watch]
probe reduce [null backspace bs tab newline newpage slash backslash escape cr lf crlf]
probe reduce [same? :q :quit same? :min :minimum same? :max :maximum same? :abs :absolute same? :empty? :tail?]
probe reduce [same? ROVAZ system value? 'action value? 'infix url? maker-url]

print "-- system fields"
probe reduce [system/version system/core system/build system/product system/script/title system/options/home]
probe reduce [same? get in system/words 'print :print file? system/script/path]
foreach field [standard options script words view schemes ports network user console locale] [
    prin [field type? get in system field ""]
]
print ""
foreach proto [face feel error port para font sound script] [
    prin [proto object? get in system/standard proto ""]
]
print ""
probe reduce [same? face system/standard/face same? feel system/standard/feel object? port object? para object? font]
probe words-of system/ports
probe words-of system/network
probe reduce [system/schemes/default/timeout system/schemes/esmtp/port-id system/schemes/http/port-id]
probe words-of system/view
probe reduce [system/options/binary-base first system/locale/months last system/locale/days]
system/options/binary-base: 64
probe #{010203}
system/options/binary-base: 16

print "-- what the graphics, protocols and view modules give"
probe reduce [red white font-fixed font-sans-serif]
probe reduce [system/schemes/http/port-id system/schemes/ftp/port-id system/schemes/pop/port-id]
probe reduce [system/view/screen-face/size system/view/screen-face/pane object? system/view/screen-face/feel]
probe reduce [native? :show native? :hsv-to-rgb]

print "-- components and the start-up list"
probe reduce [component? 'core component? 'view component? 'nothing]
probe queue-boot %a.r
probe queue-boot %b.r
probe queue-boot %a.r
probe free-boot %a.r
probe same? boot-list system/boot-list
probe free-boot none

print "-- network settings"
set-net [me@example.org "mail.example.org" "pop.example.org" "proxy.example.org" 8080 'socks "user" "pass"]
probe reduce [system/user/email system/network/smtp system/schemes/default/host system/network/pop]
probe reduce [system/schemes/default/proxy/host system/schemes/default/proxy/port-id system/schemes/default/proxy/type]
probe reduce [system/schemes/esmtp/user system/schemes/esmtp/pass]
set-net [none]
probe system/network/smtp

print "-- console texts"
usage
about

print "-- directory names"
probe reduce [what-dir = system/script/path same? what-dir system/script/path]
probe reduce [undirize %a/b/ undirize %a undirize "" undirize http://x/]
probe to-relative-file join what-dir %sub/file.r
probe to-relative-file %/elsewhere/file.r
probe modified? %any-file

; echo copies what print, prin and probe write to a file, until echo none
log: append append copy %/tmp/rovaz-echo- checksum form now/precise %.txt
echo log
print "copied" prin "also " probe [1 2]
echo none
print "not copied"
probe read log
delete log
