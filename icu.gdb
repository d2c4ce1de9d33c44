set pagination off
handle SIGPIPE nostop noprint
break main
run
rbreak ^ucol_open
rbreak ^ucal_open
rbreak ^udat_open
rbreak ^ubrk_open
rbreak ^ucnv_open
rbreak ^uidna_
rbreak ^ucasemap_
rbreak ^uloc_
continue
bt 14
continue
bt 14
continue
bt 14
kill
quit
