### banner_and_empty_session [banner]
>>> stdout
# VORAL for WIN32(X86) Release 3.03 (1999-01-14).
# Linux x86-64 edition, made by the VORAL developers
# BUILD MODE: D
# Initialize (1) complete.
# Initialize (2) complete.
=> 

### init_script_beside_the_program_is_loaded_silently
<<< file init.v
(setq greeting 'hello)
def twice (lambda (x) (* 2 x))
<<< input
(list greeting (twice 4))
>>> merged
# Loading $DIR/init.v
==> (def twice (lambda (x) (* 2 x)))
# Loading done.
=> (hello 8)
=> 

### program_named_script_wins_over_the_command_line
<<< file voral32.v
(print 'self)
<<< file other.v
(print 'other)
<<< args
other.v
<<< input
(getArg1)
>>> merged
# Loading $DIR/voral32.v
self
# Loading done.
=> "other.v"
=> 

### command_line_script_is_loaded_with_echo
<<< file run.v
(setq a 1)
(print 'loading)
 nil
<<< args
run.v
<<< input
 a
>>> merged
# Loading run.v
# load: 1
loading
# load: loading
# Loading done.
=> 1
=> 

### command_line_script_with_a_blank_in_its_name
<<< file my script.v
(setq b 2)
<<< args
"my script.v"
<<< input
 b
>>> merged
# Loading my script.v
# load: 2
# Loading done.
=> 2
=> 

### quoted_command_line_loses_its_quotes
<<< file my script.v
(setq b 3)
<<< args
'"my' 'script.v"'
<<< input
 b
>>> merged
# Loading my script.v
# load: 3
# Loading done.
=> 3
=> 

### error_in_init_script_opens_the_break_loop_once
<<< file init.v
(setq a 1)
(car 'x)
(setq a 2)
<<< input
(reset)
 a
>>> merged
# Loading $DIR/init.v
ERROR, car: list expected: x
=1=> 
[VORAL top level]
=> 1
=> 

### failed_command_line_script_is_loaded_again
<<< file s.v
(cond ((bound? 'n) (setq n (+ n 1))) (t (setq n 1)))
(car 'x)
<<< args
s.v
<<< input
(reset)
 n
>>> merged
# Loading s.v
# load: 1
ERROR, car: list expected: x
=1=> 
[VORAL top level]
# Loading s.v
# load: 2
ERROR, car: list expected: x
=1=> 2
=1=> 
[VORAL top level]
=> 

### folders_named_like_the_start_up_scripts_are_skipped
<<< file init.v/notes.txt
a folder, not a script
<<< file voral32.v/notes.txt
a folder, not a script
<<< file run.v
(print 'run)
<<< args
run.v
>>> merged
# Loading run.v
run
# load: run
# Loading done.
=> 
