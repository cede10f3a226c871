### quote_as_form_takes_first_argument
<<< input
(quote a b)
(quote)
(funcall 'quote 5)
>>> merged
=> a
=> nil
=> 5
=> 

### macro_call_is_expanded_once_in_place
<<< input
(def f (mlambda (l) (list 'car (car l))))
(def g (lambda (x) (f x)))
(g '(1 2))
(binding 'g)
>>> merged
=> f
=> g
=> 1
=> (lambda (x) (car x))
=> 

### dotted_parameter_list_takes_one_argument
<<< input
((lambda (a . b) a) 1)
((lambda (a . b) a) 1 2)
>>> merged
=> 1
=> ERROR, lambda: incorrect number of arguments
=1=> 
[VORAL top level]
=> 

### repeated_parameter_takes_later_value_and_is_restored
<<< input
(setq x 'outer)
((lambda (x x) x) 1 2)
 x
>>> merged
=> outer
=> 2
=> outer
=> 

### builtin_name_as_parameter_is_a_variable_inside
<<< input
(def h (lambda (car) (car 5)))
(h 1)
(reset)
(car '(9))
>>> merged
=> h
=> ERROR, eval: undefined function: car
=1=> 
[VORAL top level]
=> 9
=> 

### vector_variable_is_indexed_lambda_variable_is_not
<<< input
(setq v [a b c])
(v 1)
(setq l '(lambda (x) x))
(l 1)
 l
>>> merged
=> [a b c]
=> b
=> (lambda (x) x)
=> ERROR, eval: undefined function: l
=1=> (lambda (x) x)
=1=> 
[VORAL top level]
=> 

### function_form_is_evaluated_then_applied
<<< input
((car '(cadr)) '(1 2))
((vector 2) 1)
>>> merged
=> 2
=> nil
=> 

### vlambda_needs_exactly_one_parameter
<<< input
((vlambda (a b) a) 1)
((vlambda () 1))
>>> merged
=> ERROR, eval: bad parameter(s): (a b)
=1=> ERROR, eval: bad parameter(s): nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### vlambda_counts_and_reads_arguments
<<< input
((vlambda (n) (list n (arg 1) (arg n))) 'p 'q 'r)
>>> merged
=> (3 p r)
=> 

### cxr_accessors_are_made_when_read
<<< input
(cadr '(1 2 3))
(cr 5)
(cdar '((1 . 2)))
(cadr 5)
(caddr '(1))
(caddr '(1 . 2))
(bound? 'cbr)
(bound? 'cadrx)
(bound? 'cadddar)
>>> merged
=> 2
=> 5
=> 2
=> ERROR, c..r: list expected: 5
=1=> nil
=1=> ERROR, c..r: list expected: 2
=2=> nil
=2=> nil
=2=> t
=2=> nil
=1=> 
[VORAL top level]
=> 

### unbound_symbol_shows_in_stack_display
<<< input
(def f (lambda (x) (list x zork)))
(f 1)
(ss)
>>> merged
=> f
=> ERROR, eval: unbound symbol: zork
=1=> [05] error
[04] zork
[03] (list x <**>)
[02] (f 1)
[01] (eval (read))
[00] (toplevel)
t
=1=> 
[VORAL top level]
=> 

### lambda_argument_count_is_checked_after_evaluating
<<< input
((lambda (x) x) (print 'a) (print 'b))
>>> merged
=> a
b
ERROR, lambda: incorrect number of arguments
=1=> 
[VORAL top level]
=> 

### bad_parameters_are_reported
<<< input
((lambda (1) 1) 2)
((lambda x x) 2)
((lambda (t) 1) 2)
>>> merged
=> ERROR, eval: bad parameter(s): 1
=1=> ERROR, eval: bad parameter(s): x
=2=> ERROR, eval: bad parameter(s): t
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### a_circular_parameter_list_ends_in_an_argument_count_error
<<< input
(setq c0 (list 'a 'b))
(progn (rplacd (cdr c0) c0) t)
(funcall (list 'lambda c0 1) 1)
(apply (list 'lambda c0 1) '(1 2))
(eval (list (list 'lambda c0 'a) 1 2))
(list a)
>>> merged
=> (a b)
=> t
=> ERROR, lambda: incorrect number of arguments
=1=> ERROR, lambda: incorrect number of arguments
=2=> ERROR, lambda: incorrect number of arguments
=3=> ERROR, eval: unbound symbol: a
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### undefined_functions
<<< input
(zork 1)
(5 1)
("s" 1)
>>> merged
=> ERROR, eval: undefined function: zork
=1=> ERROR, eval: undefined function: 5
=2=> ERROR, eval: undefined function: "s"
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### function_alias_cycle_ends
<<< input
(def p q)
(def q p)
(p 1)
>>> merged
=> p
=> q
=> ERROR, eval: undefined function: p
=1=> 
[VORAL top level]
=> 

### alias_to_another_function
<<< input
(def first car)
(first '(1 2))
>>> merged
=> first
=> 1
=> 

### deep_recursion_stops_with_eval_depth_error
<<< input
(def loop (lambda (n) (loop (+ n 1))))
(loop 0)
(ss 3)
>>> merged
=> loop
=> ERROR, eval: eval depth over 100
=1=> [101] error
[100] (loop (+ n 1))
[99] (loop (+ n 1))
t
=1=> 
[VORAL top level]
=> 

### mlambda_with_atom_expansion
<<< input
(def m (mlambda (l) 42))
(m)
(def k (lambda () (m)))
(k)
(k)
>>> merged
=> m
=> 42
=> k
=> 42
=> 42
=> 




### fixnum_operators_and_counter_steps_keep_every_rule
<<< input
(synonym plus +)
(plus 10 4)
(synonym + -)
(+ 5 3)
(synonym + plus)
(+ 2147483647 1)
(- -2147483648 1)
(* 100000 100000)
(list (< 1 2) (> 1 2) (<= 2 2) (>= 1 2) (= 3 3) (/= 3 3))
(+ 1 2 . 3)
(+ 1 . 2)
(+ 1.5 2)
(setq y2 y2)
(fun g (a) a)
(setq g (+ 1 2))
(g 5)
(setq x 7)
(setq x (- x "a"))
 x
(let ((+ 5)) (+ 1 2))
>>> merged
=> plus
=> 14
=> +
=> 2
=> +
=> -2147483648
=> 2147483647
=> 1410065408
=> (t nil t nil t nil)
=> 3
=> ERROR, +: incorrect number of arguments
=1=> 3.500000
=1=> nil
=1=> g
=1=> 3
=1=> ERROR, eval: undefined function: g
=2=> 7
=2=> ERROR, -: number expected: "a"
=3=> 7
=3=> ERROR, eval: undefined function: +
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### the_depth_limit_holds_for_fixnum_operators_and_counter_steps
<<< input
(setq x 5)
(+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 x)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
(+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 x))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
(reset)
(+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (setq x (+ x 1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
 x
(+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (setq x (+ x 1))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
 x
>>> merged
=> 5
=> 114
=> ERROR, eval: eval depth over 100
=1=> 
[VORAL top level]
=> 113
=> 6
=> ERROR, eval: eval depth over 100
=1=> 6
=1=> 
[VORAL top level]
=> 

### list_operators_done_in_place_keep_their_errors
<<< input
(setq x 7)
(setq l (list 1 2 3))
(list (car l) (cdr l) (car nil) (cdr nil) (cons x l) (cons 1 2))
(setq l (cons x l))
(car x)
(cdr "str")
(car l l)
(cons x)
(cons x . l)
>>> merged
=> 7
=> (1 2 3)
=> (1 (2 3) nil nil (7 1 2 3) (1 . 2))
=> (7 1 2 3)
=> ERROR, car: list expected: 7
=1=> ERROR, cdr: list expected: "str"
=2=> ERROR, car: incorrect number of arguments
=3=> ERROR, cons: incorrect number of arguments
=4=> ERROR, cons: incorrect number of arguments
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### operators_done_in_place_follow_synonyms_and_bindings
<<< input
(setq l (list 7 8))
(let ((car 1)) (synonym car +) (car 2 3))
(car l)
(prog ((+ 3)) (synonym + *) (return (+ 4 5)))
(+ 4 5)
(try (let ((car 0)) (synonym car cdr) (out (car l))))
(car l)
(synonym kar car)
(synonym car cdr)
(car l)
(synonym car kar)
(car l)
>>> merged
=> (7 8)
=> 5
=> 7
=> 20
=> 9
=> (8)
=> 7
=> kar
=> car
=> (8)
=> car
=> 7
=> 

### cycles_through_function_forms_and_deep_function_forms_end_in_errors
<<< input
(def c 'c)
(protect (c 1))
(def d ((quote e)))
(def e 'd)
(protect (e))
(setq r (list 1))
(null? (rplaca r r))
(protect (eval r))
(fun run-r () (eval r))
(protect (run-r))
(setq h 'car)
(don 100000 (setq h (list h)))
(protect (eval (list h ''(1))))
>>> merged
=> c
=> ERROR, eval: undefined function: c
nil
=> d
=> e
=> ERROR, eval: eval depth over 100
nil
=> (1)
=> nil
=> ERROR, eval: eval depth over 100
nil
=> run-r
=> ERROR, eval: eval depth over 100
nil
=> car
=> nil
=> ERROR, eval: eval depth over 100
nil
=> 

### macro_expansions_run_through_frames_survive_collections
<<< input
(fun garbage () (don 700000 (cons 1 2)) 'done)
(macro m3 (e) (list (list 'lambda '(x) '(garbage) '(list x 'c3)) 7))
(macro m2 (e) (list 'list '(apply 'list-for '((i = 1) (car (mapcar 'm3 '(1))))) ''c2))
(macro m1 (e) (list 'list '(apply 'm2 nil) ''c1))
(funcall 'm1)
>>> merged
=> garbage
=> m3
=> m2
=> m1
=> ((((7 c3)) c2) c1)
=> 

### definitions_whose_names_are_rebound_while_they_run_survive_collections
<<< input
(fun garbage () (don 700000 (cons 1 2)) 'done)
(fun u ulambda (l) (fun u () nil) (garbage) (cons 'old-u l))
(fun v vlambda (n) (set 'v nil) (list (u a b) 'old-v n))
(def k (lambda () (def k nil) (list (v 1 2) 'old-k)))
(fun s () (setq s 5) (list (k) 'old-s))
(fun f () (synonym f car) (list (s) 'old-f))
(f)
>>> merged
=> garbage
=> u
=> v
=> k
=> s
=> f
=> (((((old-u a b) old-v 2) old-k) old-s) old-f)
=> 

### every_kind_of_form_stops_at_the_same_depth_on_every_path
<<< input
; How deep each kind of form still runs: the length of the list that the function walks down
; before it evaluates the form, with and without one more frame around the call.
(fun deepest (f pad)
  (prog ((n 0) (l nil))
   loop
    (cond ((protect (cond (pad (progn (funcall f l))) (t (funcall f l))) t)
           (setq n (+ n 1)) (setq l (cons n l)) (go loop)))
    (return n)))
(setq v 0)
(setq k '(1 2))
(fun arith (l) (cond (l (arith (cdr l))) (t (+ v 1))))
(fun step (l) (cond (l (step (cdr l))) (t (setq v (+ v 1)))))
(fun pair (l) (cond (l (pair (cdr l))) (t (cons (car k) (cdr k)))))
(fun inner (l) (cond (l (inner (cdr l))) (t (cond (k 1)))))
(fun jump (l) (cond (l (jump (cdr l))) (t (prog () (go a) (car 1) a))))
(fun again (l) (cond (l (again (cdr l))) (t (prog ((i 3)) a (cond (i (setq i nil) (go a)))))))
(fun call (l) (cond (l (call (cdr l))) (t (list v))))
(mapcar '(lambda (f) (list (deepest f nil) (deepest f t))) '(arith step pair inner jump again call))
>>> merged
=> deepest
=> 0
=> (1 2)
=> arith
=> step
=> pair
=> inner
=> jump
=> again
=> call
=> ((50 50) (50 49) (50 49) (50 50) (50 50) (49 49) (50 50))
=> 

### nested_numbers_need_no_cell_yet_keep_every_rule
<<< input
(setq a 2147483647)
(setq f 1.5)
(list (+ (* a 1) (+ 1 0)) (* (+ a 1) (- 0 1)) (- (* a 2) (+ a a)) (= (* 65536 65536) 0))
(list (+ (* 2 f) (* 3 4)) (- (* 1 2) (* f 0)) (* (+ 1 2) (- f 2)))
(setq inf (/ 1.0 0.0))
(setq nan (- (* inf 1) (* inf 1)))
(list (< nan 1) (> (+ nan 0) 1) (= nan nan) (/= (* nan 1) nan) (<= (+ nan 0) (* 1 2)) (>= 1 (- nan 0)))
(list (< (* 2 f) (+ 1 2)) (= (* 2 f) (+ 1 2)) (> (+ f f) (* 1 2)) (/= (* 3 1) (- f -1.5)))
(eq (+ (* 10 10) 900) (+ (* 10 10) 900))
(setq big (+ (* 10 10) 900))
(eq big big)
(eq (+ (* 10 10) 27) 127)
(protect (+ (* 2 "a") 1))
(protect (+ 1 (* 2 nowhere)))
(protect (+ (* 1 2 3) 1))
(protect (- (* 1) 2))
(protect (+ 1 (* 2 . 3)))
(protect (* (+ 1 2) t))
(protect (+ (- 1 2) (car 5)))
(synonym times *)
(synonym * -)
(+ (* 5 3) 1)
(synonym * times)
(+ (* 5 3) 1)
(protect (let ((* 2)) (+ (* 3 4) 1)))
(let ((* (vector 3))) (store (* 1) 4) (+ (* 1) (* 1)))
(fun sq (z) (* z z))
(+ (sq 3) (* 2 2))
(+ (* 2 2) 1)
>>> merged
=> 2147483647
=> 1.500000
=> (-2147483648 -2147483648 0 t)
=> (15.000000 2.000000 -1.500000)
=> inf
=> -nan
=> (nil nil nil t nil nil)
=> (nil t t nil)
=> nil
=> 1000
=> t
=> t
=> ERROR, *: number expected: "a"
nil
=> ERROR, eval: unbound symbol: nowhere
nil
=> ERROR, *: incorrect number of arguments
nil
=> ERROR, *: incorrect number of arguments
nil
=> ERROR, *: incorrect number of arguments
nil
=> ERROR, *: number expected: t
nil
=> ERROR, car: list expected: 5
nil
=> times
=> *
=> 3
=> *
=> 16
=> ERROR, eval: undefined function: *
nil
=> 8
=> sq
=> 13
=> 5
=> 

### vector_reads_and_stores_keep_their_order_and_errors
<<< input
(setq v (vector 3))
(store (v 0) 1.5)
(store (v 1) (+ (v 0) (* 2 (v 0))))
(store (v 2) (v 1))
v
(+ (v 0) (v 1))
(setq s (v (- 2 1)))
(store (v (+ 1 1)) (- (v 2) 0.5))
v
(v 3)
(v -1)
(v 1.0)
(v 0 0)
(+ 1 (v 5))
(store (v 3) 1)
(store (v 0) nowhere)
(store (v "x") 1)
(store (v 0))
(store (w 0) 1)
(store (v 0 1) 2)
(store (v) 2)
(store (v . 0) 2)
(store (v 0) 2 3)
(+ 1 (v 1 . 2))
v
(let ((v (vector 2))) (store (v 0) 7) (v 0))
(v 0)
(synonym keep store)
(keep (v 0) 9)
(v 0)
(setq u 0)
(let ((store 'x)) (store (v 0) 2))
(v 0)
>>> merged
=> [nil nil nil]
=> 1.500000
=> 4.500000
=> 4.500000
=> ==> (v)
[1.500000 4.500000 4.500000]
=> 6.000000
=> 4.500000
=> 4.000000
=> ==> (v)
[1.500000 4.500000 4.000000]
=> ERROR, eval: vector index out of range: 3
=1=> ERROR, eval: vector index out of range: -1
=2=> ERROR, eval: bad vector index: 1.000000
=3=> ERROR, eval: too many dimensions
=4=> ERROR, eval: vector index out of range: 5
=5=> ERROR, store: index out of range: 3
=6=> ERROR, eval: unbound symbol: nowhere
=7=> ERROR, store: bad index: "x"
=8=> ERROR, store: wrong number of args
=9=> ERROR, eval: unbound symbol: w
=10=> ERROR, store: too many dimensions
=11=> ERROR, store: bad slot: (v)
=12=> ERROR, store: bad slot: (v . 0)
=13=> ERROR, store: wrong number of args
=14=> 5.500000
=14=> ==> (v)
[1.500000 4.500000 4.000000]
=14=> 7
=14=> 1.500000
=14=> keep
=14=> 9
=14=> 9
=14=> 0
=14=> ERROR, eval: undefined function: store
=15=> 9
=15=> nil
=14=> nil
=13=> nil
=12=> nil
=11=> nil
=10=> nil
=9=> nil
=8=> nil
=7=> nil
=6=> nil
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### nested_numbers_vector_reads_and_stores_stop_at_the_same_depth
<<< input
(fun deepest (f pad)
  (prog ((n 0) (l nil))
   loop
    (cond ((protect (cond (pad (progn (funcall f l))) (t (funcall f l))) t)
           (setq n (+ n 1)) (setq l (cons n l)) (go loop)))
    (return n)))
(setq fv 1.5)
(setq vv (vector 2))
(store (vv 0) 1)
(fun nest (l) (cond (l (nest (cdr l))) (t (+ (* fv fv) (* fv fv)))))
(fun nest3 (l) (cond (l (nest3 (cdr l))) (t (setq fv (+ (- (* fv 1.0) 0.0) 0.0)))))
(fun vread (l) (cond (l (vread (cdr l))) (t (vv 0))))
(fun vnest (l) (cond (l (vnest (cdr l))) (t (+ 1 (vv (+ 0 0))))))
(fun vstore (l) (cond (l (vstore (cdr l))) (t (store (vv 0) (+ (* 1 2) 3)))))
(fun vsetq (l) (cond (l (vsetq (cdr l))) (t (setq fv (vv 1)))))
(mapcar '(lambda (f) (list (deepest f nil) (deepest f t))) '(nest nest3 vread vnest vstore vsetq))
>>> merged
=> deepest
=> 1.500000
=> [nil nil]
=> 1
=> nest
=> nest3
=> vread
=> vnest
=> vstore
=> vsetq
=> ((50 49) (49 48) (50 50) (49 49) (49 49) (50 49))
=> 

### errors_in_nested_numbers_show_every_frame_in_ss
<<< input
(setq f 2.5)
(setq v (vector 2))
(+ (* 2 f) (- (v 1) 1))
(ss)
(store (v 0) (+ (* f 2) (v 9)))
(ss)
>>> merged
=> 2.500000
=> [nil nil]
=> ERROR, -: number expected: nil
=1=> [04] error
[03] (- (v 1) 1)
[02] (+ (* 2 f) <**>)
[01] (eval (read))
[00] (toplevel)
t
=1=> ERROR, eval: vector index out of range: 9
=2=> [09] error
[08] (v 9)
[07] (+ (* f 2) <**>)
[06] (store (v 0) <**>)
[05] (eval (read))
[04] error
[03] (- (v 1) 1)
[02] (+ (* 2 f) <**>)
[01] (eval (read))
[00] (toplevel)
t
=2=> nil
=1=> 
[VORAL top level]
=> 

### setq_values_of_every_shape_assign_or_fail_as_the_general_path_does
<<< input
(setq f 1.5)
(setq g 2)
(setq s "a")
(setq l '(1 2))
(setq x 0)
(list (setq x (* f g)) x (setq x (- g f)) (setq x (< f g)) x)
(list (setq x (+ (* f 2) g)) x (setq x (* (- g 1) (+ g 0))) x)
(list (setq x (car l)) (setq x (cdr l)) (setq x (cons f g)) x)
(protect (setq x (* f s)))
(list x)
(protect (setq x (car f)))
(list x)
(protect (setq x (+ (* f 2) s)))
(protect (setq x (cons f)))
(list x)
(setq n 1000)
(eq (setq y (+ n 0)) y)
(eq (setq y (+ n 0)) (+ n 0))
(list (setq fresh (* f f)) fresh)
(list (setq k (* f f) m (+ g 1)) k m)
>>> merged
=> 1.500000
=> 2
=> "a"
=> (1 2)
=> 0
=> (3.000000 3.000000 0.500000 t t)
=> (5.000000 5.000000 2 2)
=> (1 (2) (1.500000 . 2) (1.500000 . 2))
=> ERROR, *: number expected: "a"
nil
=> ((1.500000 . 2))
=> ERROR, car: list expected: 1.500000
nil
=> ((1.500000 . 2))
=> ERROR, +: number expected: "a"
nil
=> ERROR, cons: incorrect number of arguments
nil
=> ((1.500000 . 2))
=> 1000
=> t
=> nil
=> (2.250000 2.250000)
=> (3 2.250000 3)
=> 

### a_parameter_list_changed_by_its_own_arguments_is_checked_again
<<< input
(setq F (list 'def 'f (list 'lambda (list 'x) '(list x y))))
(eval F)
(setq y 'outer)
(f (progn (rplacd (cadr (caddr F)) (list 'y)) 1))
(list y)
(setq G (list 'def 'g (list 'lambda (list 'p 'q) '(list p q))))
(eval G)
(g (progn (rplaca (cadr (caddr G)) t) 1) 2)
(list t)
(setq H (list 'def 'h (list 'lambda (list 'p 'q) '(list p q))))
(eval H)
(h (progn (rplacd (cadr (caddr H)) nil) 1) 2)
>>> merged
=> (def f (lambda (x) (list x y)))
=> f
=> outer
=> ERROR, lambda: incorrect number of arguments
=1=> (outer)
=1=> (def g (lambda (p q) (list p q)))
=1=> g
=1=> ERROR, eval: bad parameter(s): t
=2=> (t)
=2=> (def h (lambda (p q) (list p q)))
=2=> h
=2=> ERROR, lambda: incorrect number of arguments
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### a_setq_given_more_pairs_by_its_own_value_form_assigns_them_too
<<< input
(setq S (list 'setq 'r1 '(progn (rplacd (cddr S) (list 'r2 '(+ 40 2))) 1)))
(eval S)
(list r1 r2)
>>> merged
=> (setq r1 (progn (rplacd (cddr S) (list 'r2 '(+ 40 2))) 1))
=> 42
=> (1 42)
=> 

### code_cut_loose_or_replaced_while_it_runs_is_walked_to_its_end_through_collections
<<< env VORAL_HEAP=1
<<< input
(fun garbage () (don 70000 (cons 1 2)) 'done)
(setq code (list 'lambda nil '(progn (rplacd (cdr code) nil) (garbage) 'b) '(print 'c)))
(eval (list 'def 'f code))
(f)
(setq code (list 'lambda nil '(progn (rplaca (cddr code) 0) (garbage) (print 'b)) ''c))
(eval (list 'def 'f code))
(f)
(setq form (list 'list '(progn (rplacd form nil) (garbage) 1) '(+ 1 2) '(+ 3 4)))
(eval form)
(setq form (list '(lambda (a) (list a 'b)) '(progn (rplaca form 0) (garbage) 'a)))
(eval form)
(setq cl (list '(progn (rplaca (cdr form) 0) (garbage) t) '(progn (rplacd cl nil) (garbage) 'b) ''c))
(setq form (list 'cond cl))
(eval form)
(setq cl (list (list '(progn (rplaca cl 0) (garbage) t) ''kept)))
(eval (cons 'cond cl))
(setq form (list 'and '(progn (rplacd form nil) (garbage) t) ''b))
(eval form)
(setq form (list 'setq 'x '(progn (rplacd (cdr form) nil) (garbage) 'a) 'y ''b))
(list (eval form) x y)
(setq form (list 'var 'x '(progn (rplacd (cdr form) nil) (garbage) 'a) ''b))
(list (eval form) x)
(setq form (list 'prog (list '(u (progn (rplacd (cadr form) nil) (garbage) 'a)) '(w (print 'never))) '(return u)))
(eval form)
(setq form (list 'prog '((n 0)) 'top '(progn (rplacd form nil) (garbage) (setq n (+ n 1))) '(cond ((< n 2) (go top))) '(return n)))
(eval form)
(setq v (vector 2))
(store (v 1) (vector 2))
(setq form (list 'v '(progn (rplacd form nil) (garbage) 1) 1))
(eval form)
(setq form (list 'store (list 'v '(progn (rplaca (cdr form) 0) (garbage) 1) 0) ''b))
(eval form)
(v 1 0)
(setq form (list 'store '(v (progn (rplacd (cdr form) nil) (garbage) 0)) ''c))
(list (eval form) v)
(setq form (list 'cond (list '(progn (rplaca (cdr form) 0) (garbage) t) '(garbage) ''d)))
(eval form)
(setq form (list 'prog () (list 'cond (list '(progn (rplaca (cdr (caddr form)) 0) (garbage) t) '(garbage) '(return 'e)))))
(eval form)
>>> merged
=> garbage
=> (lambda nil (progn (rplacd (cdr code) nil) (garbage) 'b) (print 'c))
=> f
=> c
c
=> (lambda nil (progn (rplaca (cddr code) 0) (garbage) (print 'b)) 'c)
=> f
=> b
c
=> (list (progn (rplacd form nil) (garbage) 1) (+ 1 2) (+ 3 4))
=> (1 3 7)
=> ((lambda (a) (list a 'b)) (progn (rplaca form 0) (garbage) 'a))
=> (a b)
=> ((progn (rplaca (cdr form) 0) (garbage) t) (progn (rplacd cl nil) (garbage) 'b) 'c)
=> (cond ((progn (rplaca (cdr form) 0) (garbage) t) (progn (rplacd cl nil) (garbage) 'b) 'c))
=> c
=> (((progn (rplaca cl 0) (garbage) t) 'kept))
=> kept
=> (and (progn (rplacd form nil) (garbage) t) 'b)
=> b
=> (setq x (progn (rplacd (cdr form) nil) (garbage) 'a) y 'b)
=> (b a b)
=> (var x (progn (rplacd (cdr form) nil) (garbage) 'a) 'b)
=> (b a)
=> (prog ((u (progn (rplacd (cadr form) nil) (garbage) 'a)) (w (print 'never))) (return u))
=> a
=> (prog ((n 0)) top (progn (rplacd form nil) (garbage) (setq n (+ n 1))) (cond ((< n 2) (go top))) (return n))
=> 2
=> [nil nil]
=> [nil nil]
=> (v (progn (rplacd form nil) (garbage) 1) 1)
=> nil
=> (store (v (progn (rplaca (cdr form) 0) (garbage) 1) 0) 'b)
=> b
=> b
=> (store (v (progn (rplacd (cdr form) nil) (garbage) 0)) 'c)
=> (c [c [b nil]])
=> (cond ((progn (rplaca (cdr form) 0) (garbage) t) (garbage) 'd))
=> d
=> (prog nil (cond ((progn (rplaca (cdr (caddr form)) 0) (garbage) t) (garbage) (return 'e))))
=> e
=> 

### a_parameter_list_changed_by_the_arguments_is_bound_as_it_stands_then
<<< input
(setq lam (list 'lambda (list 'a) '(list a)))
(protect (eval (list lam '(progn (rplacd (cadr lam) '(b c)) 1))))
(bound? 'b)
(setq lam (list 'lambda (list 'a) '(list a)))
(protect (eval (list lam '(progn (rplaca (cadr lam) 5) 1))))
(setq lam (list 'lambda (list 'a 'b) '(list b)))
(eval (list lam '(progn (rplaca (cadr lam) 'b) 1) 2))
(list (bound? 'a) (bound? 'b))
>>> merged
=> (lambda (a) (list a))
=> ERROR, lambda: incorrect number of arguments
nil
=> nil
=> (lambda (a) (list a))
=> ERROR, eval: bad parameter(s): 5
nil
=> (lambda (a b) (list b))
=> (2)
=> (nil nil)
=> 

### a_parameter_list_replaced_by_the_arguments_is_read_from_the_lambda_list_through_collections
<<< env VORAL_HEAP=1
<<< input
(fun garbage () (don 70000 (cons 1 2)) 'done)
(setq lam (list 'lambda (list 'a) '(list q)))
(eval (list lam '(progn (rplaca (cdr lam) (list 'q)) (garbage) 1)))
(setq lam (list 'lambda (list 'a 'b) '(list a b)))
(protect (eval (list lam '(progn (rplaca (cdr lam) nil) (garbage) 1) 2)))
(setq lam (list 'lambda (list 'a) '(list a)))
(protect (eval (list lam '(progn (rplaca (cdr lam) (list 5)) (garbage) 1))))
(list (bound? 'a) (bound? 'q))
>>> merged
=> garbage
=> (lambda (a) (list q))
=> (1)
=> (lambda (a b) (list a b))
=> ERROR, lambda: incorrect number of arguments
nil
=> (lambda (a) (list a))
=> ERROR, eval: bad parameter(s): 5
nil
=> (nil nil)
=> 

### a_parameter_list_changed_between_calls_or_made_of_constants_is_checked_again
<<< input
(setq F (list 'def 'f (list 'lambda (list 'x) '(list x))))
(eval F)
(f 1)
(rplacd (cadr (caddr F)) (list 'y))
(f 1)
(f 1 2)
(rplaca (cadr (caddr F)) t)
(f 1 2)
(fun k (z) z)
(k 1)
(const z 5)
(k 1)
(setq c1 7)
(fun m (c1) c1)
(m 2)
(synonym c1 z)
(m 2)
>>> merged
=> (def f (lambda (x) (list x)))
=> f
=> (1)
=> (x y)
=> ERROR, lambda: incorrect number of arguments
=1=> (1)
=1=> (t y)
=1=> ERROR, eval: bad parameter(s): t
=2=> k
=2=> 1
=2=> 5
=2=> ERROR, eval: bad parameter(s): z
=3=> 7
=3=> m
=3=> 2
=3=> c1
=3=> ERROR, eval: bad parameter(s): c1
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 


### a_parameter_made_a_constant_again_when_its_binding_ends_is_checked_again
<<< input
(fun g (p) p)
(fun v vlambda (p) (g 5))
(v (const p 1))
(g 6)
(fun h (q) q)
(fun w vlambda (q) (h 7) (out 'left))
(try (w (const q 2)))
(h 8)
>>> merged
=> g
=> v
=> 5
=> ERROR, eval: bad parameter(s): p
=1=> h
=1=> w
=1=> left
=1=> ERROR, eval: bad parameter(s): q
=2=> nil
=1=> 
[VORAL top level]
=> 
