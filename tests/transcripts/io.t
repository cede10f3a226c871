### fopen_errors
<<< input
(fopen "missing.txt" "r")
(fopen 'missing.txt "r")
(fopen 5 "r")
(fopen "x" 5)
(fopen "x")
>>> merged
=> ERROR, fopen: can't open file: "missing.txt"
=1=> ERROR, fopen: can't open file: "missing.txt"
=2=> ERROR, fopen: string expected: 5
=3=> ERROR, fopen: string expected: 5
=4=> ERROR, fopen: incorrect number of arguments
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### write_read_and_close_files
<<< input
(setq out (fopen 'data.txt 'w))
(print '(1 "two" three) out)
(prin1 'partial out)
(fclose out)
(setq in (fopen "data.txt" "r"))
(read in)
(list (read in) (read in) (read in))
(fclose in)
(fclose out)
>>> merged
=> <channel:5>
=> (1 "two" three)
=> partial
=> t
=> <channel:6>
=> (1 "two" three)
=> ==> (partial)
((partial) eof eof)
=> t
=> ERROR, fclose: channel expected: <@:5>
=1=> 
[VORAL top level]
=> 

### print_errors
<<< input
(print)
(print 1 2)
(terpri 5)
(terpri stdin)
(read stdout)
(read 1 2)
(pp 1 stdin)
>>> merged
=> ERROR, print: incorrect number of arguments
=1=> ERROR, print: bad channel: 2
=2=> ERROR, terpri: bad channel: 5
=3=> ERROR, terpri: bad channel: <channel:1>
=4=> ERROR, read: bad channel: <channel:2>
=5=> ERROR, read: incorrect number of arguments
=6=> ERROR, pp: bad channel: <channel:1>
=7=> nil
=6=> nil
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### rb_and_r_plus_read_and_write
<<< input
(setq ch (fopen "data.txt" "w"))
(print 'hello ch)
(fclose ch)
(setq ch (fopen "data.txt" "rb"))
(read ch)
(print 'x ch)
(stream? ch)
>>> merged
=> <channel:5>
=> hello
=> t
=> <channel:6>
=> ==> (hello)
(hello)
=> ERROR, print: can't write file: <channel:6>
=1=> t
=1=> 
[VORAL top level]
=> 

### closing_a_standard_channel_keeps_the_console
<<< input
(princ "pending")
(fclose stdout)
(print 'still-here)
(fclose stderr)
(car 1)
>>> merged
=> pending"pending"
=> t
=> still-here
still-here
=> t
=> ERROR, car: list expected: 1
=1=> 
[VORAL top level]
=> 

### load_with_echo_shows_non_nil_values
<<< file init2.v
(setq a 1)
 nil
(list a a)
<<< input
(load "init2.v" t)
(load "init2.v")
>>> merged
=> # load: 1
# load: (1 1)
t
=> t
=> 

### load_file_name_rules
<<< file x.VA
(print 'va-loaded)
<<< file a.v
(setq order '(a))
<<< file b.v
(setq order (cons 'b order))
<<< input
(load "script.txt")
(load "x.VA")
(load '("a.v" "b.v"))
 order
(load "missing.v")
(load 5)
(load)
>>> merged
=> ERROR, load: bad file name: "script.txt"
=1=> va-loaded
t
=1=> t
=1=> (b a)
=1=> ERROR, load: can't open file: "missing.v"
=2=> ERROR, load: string expected: 5
=3=> ERROR, load: incorrect number of arguments
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### load_list_cut_loose_by_its_own_files
<<< env VORAL_HEAP=1
<<< file a.v
(rplacd (cdr files) nil)
<<< file b.v
(rplacd files nil)
(setq i 0)
(while (< i 200000) (setq junk (list i i i)) (setq i (+ i 1)))
<<< file c.v
(princ "c ran") (terpri)
<<< input
(setq files (list "a.v" "b.v" "c.v"))
(load files)
 files
>>> merged
=> ("a.v" "b.v" "c.v")
=> t
=> ("a.v")
=> 

### eof_read_as_a_form_stops_loading
<<< file e.v
(setq a 1)
 eof
(setq a 2)
<<< input
(load "e.v")
 a
>>> merged
=> t
=> 1
=> 

### encoded_lines_load_like_plain_ones
<<< file enc.v
!223021302b2829
!67202167202473796c62
(print 'plain)
<<< input
(load "enc.v" t)
>>> merged
=> # load: 3
==> (list 'a 'b)
# load: (a b)
plain
# load: plain
t
=> 

### error_inside_a_loaded_file_stops_it_and_closes_it
<<< file bad.v
(setq a 1)
(car 'x)
(setq a 2)
<<< input
 a
(reset)
(load "bad.v")
 a
>>> merged
=> ERROR, eval: unbound symbol: a
=1=> 
[VORAL top level]
=> ERROR, car: list expected: x
=1=> 1
=1=> 
[VORAL top level]
=> 

### each_channel_keeps_its_own_lookahead
<<< file one.txt
 alpha beta gamma delta
<<< file two.txt
 10 20.5 "thirty" 40 50
<<< file l.v
(setq loaded 'yes)
<<< input
(setq zz 'from-console)
(setq c1 (fopen "one.txt" "r"))
(setq c2 (fopen "two.txt" "r"))
(list (read c1) (read c2) (read c1) (read c2) (read c2))
 (read c1) zz
 (load "l.v") zz
 !(read c2) zz
 (read c1) (read c2)
>>> merged
=> from-console
=> <channel:5>
=> <channel:6>
=> (alpha 10 beta 20.500000 "thirty")
=> gamma
=> from-console
=> t
=> from-console
=> 40
=> from-console
=> delta
=> 50
=> 

### a_broken_string_or_atom_gives_up_its_line_and_no_more
<<< file f.txt
"open
(next)
<<< input
(print "open
(print 'next)
 '|broken
(print 'after)
(setq ch (fopen "f.txt" "r"))
(protect (read ch))
(read ch)
>>> merged
=> ERROR, read: broken string: "open"
=1=> next
next
=1=> ERROR, read: broken atom: "|broken|"
=2=> after
after
=2=> <channel:5>
=2=> ==> ("open)
ERROR, read: broken string: "open)"
nil
=2=> (next)
=2=> nil
=1=> 
[VORAL top level]
=> 

### r_plus_writes_only_the_new_text_where_the_file_position_is
<<< file rw.txt
(first)
(second)
<<< input
(setq ch (fopen "rw.txt" "r+"))
(read ch)
(print 'zz ch)
(fclose ch)
>>> merged
=> <channel:5>
=> (first)
=> zz
=> t
=> 
>>> file rw.txt
(first)
zz
cond)

### closing_stdin_keeps_the_rest_of_its_line_and_the_console
<<< input
(fclose stdin) (print 'same-line)
(print 'next-line)
>>> merged
=> t
=> same-line
same-line
=> next-line
next-line
=> 

### crlf_line_ends_read_as_one_newline_except_in_binary_mode
<<< file crlf.v
(setq l (list 1

  2))
(setq s "ab\
 cd")
<<< file t.txt
a
bc
<<< file l.txt
(1

 2)
<<< input
(load "crlf.v")
(list l s)
(setq c (fopen "t.txt" "r"))
(list (getc c) (getc c) (getc c) (getc c) (getc c) (getc c) (getc c))
(list (read (fopen "l.txt" "r")) (read (fopen "l.txt" "rb")))
>>> merged
=> t
=> ((1 2) "ab
 cd")
=> <channel:6>
=> ("a" "
" "b" "" "c" "
" nil)
=> ==> ()
((1 2) (1 nil 2))
=> 

### byte_ff_in_a_file_is_a_byte_like_any_other
<<< file ff.v
(setq s "aÿb")
(setq n 'xÿy)
(setq after 'yes)
<<< input
(load "ff.v")
(list (strlen s) (strlen n) (asc (substr s 1 1)) after)
>>> merged
=> t
=> (3 3 -1 yes)
=> 

### folders_are_not_files
<<< input
(system "mkdir dir.v")
(protect (load "dir.v"))
(protect (fopen "dir.v" "r"))
(protect (fopen "dir.v" "r+"))
>>> merged
=> 0
=> ERROR, load: can't open file: "dir.v"
nil
=> ERROR, fopen: can't open file: "dir.v"
nil
=> ERROR, fopen: can't open file: "dir.v"
nil
=> 

### writes_that_fail_are_errors_on_their_channel_and_at_fclose
<<< input
(setq f (fopen "/dev/full" "w"))
(protect (print 'short f))
(protect (fclose f))
(setq f (fopen "/dev/full" "w"))
(protect (don 1000 (print "a line of some length to fill the buffer" f)))
(protect (terpri f))
(protect (fclose f))
(stream? f)
>>> merged
=> <channel:5>
=> ERROR, print: can't write file: <channel:5>
nil
=> ERROR, fclose: can't write file: <@:5>
nil
=> <channel:6>
=> ERROR, print: can't write file: <channel:6>
nil
=> ERROR, terpri: can't write file: <channel:6>
nil
=> ERROR, fclose: can't write file: <@:6>
nil
=> nil
=> 

### fgets_refuses_a_line_longer_than_a_mebibyte
<<< input
(setq z (fopen "/dev/zero" "r"))
(protect (fgets z))
(fclose z)
>>> merged
=> <channel:5>
=> ERROR, fgets: line too long: <channel:5>
nil
=> t
=> 

### a_channel_closed_by_its_own_read_time_code_ends_that_read
<<< file one.txt
(a !(fclose ch) b)
<<< file two.txt
(c `(d ,(x ,(fclose ch2))) e)
<<< input
(setq ch (fopen "one.txt" "r"))
(protect (read ch))
(setq ch2 (fopen "two.txt" "r"))
(protect (read ch2))
(list (stream? ch) (stream? ch2))
>>> merged
=> <channel:5>
=> ERROR, read: bad channel
nil
=> <channel:6>
=> ERROR, read: bad channel
nil
=> (nil nil)
=> 
