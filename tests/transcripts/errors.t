### try_and_out
<<< input
(try (out 5))
(try (out 5 'a) 'a)
(try (out 5 'b) '(a b))
(try 7)
(try (out 1 nil) 'x)
>>> merged
=> 5
=> 5
=> 5
=> 7
=> 1
=> 

### uncaught_throw_is_reported_by_try
<<< input
(try (out 5 'a) 'b)
>>> merged
=> ERROR, try: no catch for this tag: a
=1=> 
[VORAL top level]
=> 

### errors_do_not_throw_through_try
<<< input
(try (car 1))
>>> merged
=> ERROR, car: list expected: 1
=1=> 
[VORAL top level]
=> 

### protect_catches_errors
<<< input
(protect (car 1))
(protect (car 1) t)
(protect 7)
(protect)
>>> merged
=> ERROR, car: list expected: 1
nil
=> nil
=> (7)
=> ERROR, protect: incorrect number of arguments
=1=> 
[VORAL top level]
=> 

### try_and_protect_refuse_argument_lists_too_long_or_circular
<<< input
(try 1 nil 2)
(setq args (list 1))
(rplacd args args)
(eval (cons 'try args))
(eval (cons 'protect args))
>>> merged
=> ERROR, try: incorrect number of arguments
=1=> (1)
=1=> (1 ...)
=1=> ERROR, try: incorrect number of arguments
=2=> ERROR, protect: incorrect number of arguments
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### protect_left_by_return_restores_flags
<<< input
(prog () (protect (return 1)))
(car 1)
>>> merged
=> 1
=> ERROR, car: list expected: 1
=1=> 
[VORAL top level]
=> 

### protect_left_from_its_quiet_form_restores_flags
<<< input
(try (protect 1 (out 5)))
(car 1)
(prog () (protect (return 2) (return 3)))
(car 2)
(car 3)
(protect 1 (car 4))
(car 5)
(protect (protect 1 (car 6)) t)
>>> merged
=> 5
=> ERROR, car: list expected: 1
=1=> 3
=1=> ERROR, car: list expected: 2
=2=> ERROR, car: list expected: 3
=3=> ERROR, car: list expected: 4
nil
=3=> ERROR, car: list expected: 5
=4=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### error_builtin
<<< input
(error 'foo 'oops 3)
(error 'foo "msg")
(error 'foo 5)
(error 'foo)
>>> merged
=> ERROR, foo: oops: 3
=1=> ERROR, foo: msg
=2=> ERROR, error: string expected: 5
=3=> ERROR, error: incorrect number of arguments
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### break_loop_keeps_the_failed_state
<<< input
(def f (lambda (x) (car x)))
(f 7)
(print x)
>>> merged
=> f
=> ERROR, car: list expected: 7
=1=> 7
7
=1=> 
[VORAL top level]
=> 

### nested_break_levels
<<< input
(car 1)
(car 2)
>>> merged
=> ERROR, car: list expected: 1
=1=> ERROR, car: list expected: 2
=2=> nil
=1=> 
[VORAL top level]
=> 

### reset_from_nested_level
<<< input
(car 1)
(car 2)
(reset)
(+ 1 2)
>>> merged
=> ERROR, car: list expected: 1
=1=> ERROR, car: list expected: 2
=2=> 
[VORAL top level]
=> 3
=> 

### ss_marks_inner_forms_and_cuts_long_frames
<<< input
(def deep (lambda (n) (cond ((= n 0) (ss)) (t (deep (- n 1))))))
(deep 2)
(def wide (lambda () (list (list (ss 1)) 'aaaaaaaaaaaaaaaaaaaa 'bbbbbbbbbbbbbbbbbbbbbbbbb 'cccccccccccccccccccccccc 'dddddddddddddddd)))
(wide)
(ss 'x)
>>> merged
=> deep
=> [06] (deep (- n 1))
[05] (cond ((= n 0) (ss)) (t (deep (- n 1))))
[04] (deep (- n 1))
[03] (cond ((= n 0) (ss)) (t (deep (- n 1))))
[02] (deep 2)
[01] (eval (read))
[00] (toplevel)
t
=> wide
=> [03] (list <**> 'aaaaaaaaaaaaaaaaaaaa 'bbbbbbbbbbbbbbbbbbbbbbbbb ...)
((t) aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbb cccccccccccccccccccccccc dddddddddddddddd)
=> ERROR, ss: integer number expected: x
=1=> 
[VORAL top level]
=> 

### ss_ends_a_frame_whose_cdrs_come_round_to_the_inner_form
<<< input
(fun h () (ss 2) (out 'done))
(setq inner (list 'h))
(setq outer (list 'progn inner))
(rplacd (cdr outer) (cdr outer))
(try (eval outer))
>>> merged
=> h
=> (h)
=> (progn (h))
=> ((h) ...)
=> [04] (progn <**> ...)
[03] (eval outer)
done
=> 

### go_and_return_outside_prog
<<< input
(go x)
(return 1)
>>> merged
=> ERROR, try: no catch for this tag: <go>
=1=> ERROR, try: no catch for this tag: <return>
=2=> 
[VORAL top level]
=> 

