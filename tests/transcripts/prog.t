### prog_loops_with_go_and_return
<<< input
(prog ((i 0)) loop (setq i (+ i 1)) (cond ((< i 5) (go loop))) (return i))
>>> merged
=> 5
=> 

### prog_variables_see_earlier_ones
<<< input
(prog (a (b 2) (c b)) (return (list a b c)))
>>> merged
=> (nil 2 2)
=> 

### atoms_in_a_prog_body_are_labels
<<< input
(prog () 1 2)
>>> merged
=> nil
=> 

### go_finds_labels_only_in_the_innermost_prog
<<< input
(prog () (prog () (go outer)) outer (return 'no))
>>> merged
=> ERROR, go: no such label: outer
=1=> 
[VORAL top level]
=> 

### return_from_a_called_function
<<< input
(def f (lambda () (return 7)))
(prog () (f))
>>> merged
=> f
=> 7
=> 

### prog_restores_its_variables
<<< input
(setq i 'outer)
(def g (lambda () (return i)))
(prog ((i 1)) (g))
 i
>>> merged
=> outer
=> g
=> 1
=> outer
=> 

### prog_errors
<<< input
(prog)
(prog 5)
(prog (5))
(prog ((t 1)))
(go)
(return 1 2)
>>> merged
=> ERROR, prog: bad variable list: nil
=1=> ERROR, prog: bad variable list: 5
=2=> ERROR, prog: bad variable: 5
=3=> ERROR, prog: bad variable: t
=4=> ERROR, go: label required
=5=> ERROR, return: incorrect number of arguments
=6=> nil
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### don_repeats
<<< input
(don 3 (print 'x))
(don 0 (print 'x))
(don 'a 1)
(don 3)
>>> merged
=> x
x
x
nil
=> nil
=> ERROR, don: integer number expected: a
=1=> ERROR, don: incorrect number of arguments
=2=> nil
=1=> 
[VORAL top level]
=> 

### go_from_inside_don_and_protect
<<< input
(prog ((n 0)) top (setq n (+ n 1)) (don 2 (cond ((< n 3) (go top)))) (protect (return n)))
>>> merged
=> 3
=> 

### a_loop_in_the_style_of_an_interpreter
<<< input
(def run (lambda (code) (prog ((pc code) (acc 0) op) next (cond ((null? pc) (return acc))) (setq op (car pc) pc (cdr pc)) (cond ((eq op 'inc) (setq acc (+ acc 1))) ((eq op 'dbl) (setq acc (* acc 2))) (t (return (list 'bad op)))) (go next))))
(run '(inc inc dbl inc dbl))
(run '(inc zap))
>>> merged
=> run
=> 10
=> (bad zap)
=> 

### go_statements_and_cond_gos_jump_as_thrown_ones
<<< input
(prog ((i 0)) (go skip) (setq i 99) skip (return i))
(prog ((i 0)) again (setq i (+ i 1)) (cond ((< i 3) (go again) (setq i 100))) (return i))
(prog ((i 0)) (cond (nil 1) (t (go end)) (t (setq i 5))) (setq i 6) end (return i))
(synonym jump go)
(prog ((i 0)) top (setq i (+ i 1)) (cond ((< i 4) (jump top))) (return i))
>>> merged
=> 0
=> 3
=> 0
=> jump
=> 4
=> 

### a_missing_label_among_statements_that_come_round_is_reported
<<< input
(setq s (list 'a '(go nowhere)) c (list 'b '(cond (t (go nowhere)))))
(progn (rplacd (cdr s) s) (rplacd (cdr c) c) nil)
(eval (cons 'prog (cons nil s)))
(eval (cons 'prog (cons nil c)))
>>> merged
=> (b (cond (t (go nowhere))))
=> nil
=> ERROR, go: no such label: nowhere
=1=> ERROR, go: no such label: nowhere
=2=> nil
=1=> 
[VORAL top level]
=> 

### a_missing_label_of_a_cond_go_is_reported_after_the_loop_is_left
<<< input
(prog ((i 7)) (cond (t (go nowhere))))
(ss)
 i
>>> merged
=> ERROR, go: no such label: nowhere
=1=> [03] error
[02] (prog ((i 7)) (cond (t (go nowhere))))
[01] (eval (read))
[00] (toplevel)
t
=1=> 7
=1=> 
[VORAL top level]
=> 

### go_and_cond_rebound_in_a_prog_are_not_jumps
<<< input
(def h (lambda (go) (prog () (cond (t (go x))) x (return go))))
(h 5)
(reset)
(def k (lambda (cond) (prog () (cond 1))))
(k 2)
>>> merged
=> h
=> ERROR, eval: undefined function: go
=1=> 
[VORAL top level]
=> k
=> ERROR, eval: undefined function: cond
=1=> 
[VORAL top level]
=> 


### a_go_loop_sees_its_statements_changed_while_it_runs
<<< input
(setq stmts '(loop (cond ((< i 5) (print i) (setq i (+ i 1)) (cond ((= i 3) (rplaca (cdr stmts) '(cond (t (print 'changed) (return 99)))))) (go loop))) (return i)))
(eval (cons 'prog (cons '((i 0)) stmts)))
(setq stmts '(loop (cond ((< i 5) (print i) (setq i (+ i 1)) (cond ((= i 2) (rplacd stmts (cons '(print 'inserted) (cdr stmts))))) (go loop))) (return i)))
(eval (cons 'prog (cons '((i 0)) stmts)))
(prog ((i 0)) loop (cond ((< i 4) (setq i (+ i 1)) (cond ((= i 2) (ss))) (go loop))) (return i))
(setq stmts '(loop (cond ((< i 5) (print i) (setq i (+ i 1)) (cond ((= i 3) (rplaca stmts 'other))) (go loop))) (return i)))
(eval (cons 'prog (cons '((i 0)) stmts)))
>>> merged
=> (loop (cond ((< i 5) (print i) (setq i (+ i 1)) (cond ((= i 3) (rplaca (cdr stmts) '(cond (t (print 'changed) (return 99)))))) (go loop))) (return i))
=> 0
1
2
changed
99
=> (loop (cond ((< i 5) (print i) (setq i (+ i 1)) (cond ((= i 2) (rplacd stmts (cons '(print 'inserted) (cdr stmts))))) (go loop))) (return i))
=> 0
1
inserted
2
inserted
3
inserted
4
inserted
5
=> [03] (cond ((< i 4) (setq i (+ i 1)) (cond ((= i 2) (ss))) (go loop)))
[02] (prog ((i 0)) loop <**> (return i))
[01] (eval (read))
[00] (toplevel)
4
=> (loop (cond ((< i 5) (print i) (setq i (+ i 1)) (cond ((= i 3) (rplaca stmts 'other))) (go loop))) (return i))
=> 0
1
2
ERROR, go: no such label: loop
=1=> 
[VORAL top level]
=> 

### return_from_the_break_loop_into_a_prog_past_the_depth_limit
<<< input
(fun r (n) (setq mx n) (prog () (cond ((< n 200) (r (1+ n)))) (cond ((eq n (- mx 1)) (ss 5))) (return n)))
(r 0)
(return 'back)
(car 1)
>>> merged
=> r
=> ERROR, eval: eval depth over 100
=1=> [105] (prog nil (cond ((< n 200) (r (1+ n)))) <**> (return n))
[104] (r (1+ n))
[103] (cond ((< n 200) (r (1+ n))))
[102] (prog nil <**> (cond ((eq n (- mx 1)) (ss 5))) (return n))
[101] (r (1+ n))
0
=> ERROR, car: list expected: 1
=2=> 
[VORAL top level]
=> 

### code_cut_loose_past_the_depth_limit_survives_the_break_loop_that_returns_to_it
<<< env VORAL_HEAP=1
<<< input
(fun garbage () (don 70000 (cons 1 2)) 'done)
(fun pad (n) (cond ((> n 0) (pad (- n 1))) (t (eval code))))
(fun r (n) (prog () (r (+ n 1))))
(setq code '(progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third))
(pad 46)
(progn (setq code nil) (garbage) (setq junk nil) (don 20000 (setq junk (cons 'zz junk))) (return 'back))
(reset)
(setq code '(progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third))
(pad 47)
(progn (setq code nil) (garbage) (setq junk nil) (don 20000 (setq junk (cons 'zz junk))) (return 'back))
(reset)
(setq code '(progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third))
(pad 48)
(progn (setq code nil) (garbage) (setq junk nil) (don 20000 (setq junk (cons 'zz junk))) (return 'back))
(reset)
(setq code '(progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third))
(pad 49)
(progn (setq code nil) (garbage) (setq junk nil) (don 20000 (setq junk (cons 'zz junk))) (return 'back))
(reset)
(setq code '(progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third))
(pad 50)
(progn (setq code nil) (garbage) (setq junk nil) (don 20000 (setq junk (cons 'zz junk))) (return 'back))
(reset)
(setq code '(progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third))
(pad 51)
(progn (setq code nil) (garbage) (setq junk nil) (don 20000 (setq junk (cons 'zz junk))) (return 'back))
(reset)
>>> merged
=> garbage
=> pad
=> r
=> (progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third)
=> first
ERROR, eval: eval depth over 100
=1=> second
third
=> 
[VORAL top level]
=> (progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third)
=> first
ERROR, eval: eval depth over 100
=1=> second
third
=> 
[VORAL top level]
=> (progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third)
=> first
ERROR, eval: eval depth over 100
=1=> second
third
=> 
[VORAL top level]
=> (progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third)
=> first
ERROR, eval: eval depth over 100
=1=> second
third
=> 
[VORAL top level]
=> (progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third)
=> first
ERROR, eval: eval depth over 100
=1=> second
third
=> 
[VORAL top level]
=> (progn (print 'first) (progn (rplacd (cdr code) nil) (r 0)) (print 'second) 'third)
=> first
ERROR, eval: eval depth over 100
=1=> second
third
=> 
[VORAL top level]
=> 

### an_init_form_that_makes_its_variable_a_builtin_still_binds_a_variable
<<< input
(prog ((p (progn (synonym p car) 8))) (print (binding 'p)) (return (p 1)))
(binding 'p)
>>> merged
=> 8
ERROR, eval: undefined function: p
=1=> 8
=1=> 
[VORAL top level]
=> 
