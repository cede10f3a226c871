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
=> x
=> t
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
