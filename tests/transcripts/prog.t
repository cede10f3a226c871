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

