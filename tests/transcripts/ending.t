# Every way the program ends writes out what open files still hold: a line begun with princ
# and not yet ended is in the file afterwards, just as far as it was written.

### exit_writes_out_every_open_file
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(stream? (setq b (fopen "b.txt" "w")))
(princ "total: 42" a)
(print 'done b)
(princ "more" b)
(exit 3)
>>> stdout noeol
=> t
=> t
=> "total: 42"
=> done
=> "more"
=> 
>>> file a.txt noeol
total: 42
>>> file b.txt noeol
done
more
>>> status 3

### end_of_input_writes_out_open_files
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(princ "total: 42" a)
>>> stdout
=> t
=> "total: 42"
=> 
>>> file a.txt noeol
total: 42

### fatal_error_writes_out_open_files
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(princ "before the overflow" a)
(setq l nil)
(don 5000 (setq l (cons 1 l)))
(apply 'list l)
>>> stdout
=> t
=> "before the overflow"
=> nil
=> nil
=> FATAL ERROR: argument stack overflow
>>> file a.txt noeol
before the overflow
>>> status 1

### error_after_escape_writes_out_open_files
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(princ "escaped" a)
(escape)
(car 1)
(print 'never)
>>> stdout noeol
=> t
=> "escaped"
=> nil
\=> 
>>> stderr
ERROR, car: list expected: 1
>>> file a.txt noeol
escaped

### reset_in_run_mode_writes_out_open_files
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(princ "running" a)
(fun loopback () (reset))
(run)
>>> stdout
=> t
=> "running"
=> loopback
=> # Entering run mode...
>>> file a.txt noeol
running

### a_closed_file_is_not_written_again_at_the_end
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(princ "x" a)
(fclose a)
(exit)
>>> stdout noeol
=> t
=> "x"
=> t
=> 
>>> file a.txt
x

### text_lost_when_a_dropped_file_is_closed_makes_the_end_fail
# The collector closes the channel that nothing reaches; its last text cannot be written, and
# nobody was told: the end says so.
<<< env VORAL_HEAP=1
<<< input
(princ "x" (fopen "/dev/full" "w"))
(don 400000 (cons 1 1))
(print 'on)
>>> stdout
=> "x"
=> nil
=> on
on
=> 
>>> stderr
voral32: can't write output
>>> status 2

### exit_from_a_run_mode_handler_writes_out_open_files
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(fun loopback () (princ "handled" a) (exit 4))
(run)
>>> stdout
=> t
=> loopback
=> # Entering run mode...
>>> file a.txt noeol
handled
>>> status 4

### exit_from_a_load_in_the_break_loop_writes_out_open_files
<<< file inner.v
(princ "nested" a)
(exit 5)
(princ "never" a)
<<< input
(stream? (setq a (fopen "a.txt" "w")))
(car 1)
(load "inner.v")
>>> stdout noeol
=> t
=> =1=> 
>>> stderr
ERROR, car: list expected: 1
>>> file a.txt noeol
nested
>>> status 5
