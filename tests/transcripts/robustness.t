# Robustness: data as deep and long as the storage allows, circular structures, the fatal
# evaluation stack overflow, and bytes that are not Lisp at all.

### a_list_nested_400000_levels_deep_is_built_measured_printed_and_collected
<<< input
(setq x nil)
(don 400000 (setq x (list x)))
(length x)
(prlen x 50)
(equal x x)
(equal (nsubst 1 nil x) x)
(setq f (fopen "deep.txt" 'w))
(null? (pp x f))
(null? (print x f))
(null? (princ x f))
(fclose f)
(setq x nil)
(don 400000 (setq x (list x)))
(prlen x 8)
(setq x nil)
(print 'done)
>>> merged
=> nil
=> nil
=> 1
=> 155
=> t
=> t
=> <channel:5>
=> nil
=> nil
=> nil
=> t
=> nil
=> nil
=> 29
=> nil
=> done
done
=> 

### lists_nested_200000_levels_deep_are_compared_copied_and_searched_in_full
<<< input
(setq x nil y nil)
(don 200000 (setq x (list x)))
(null? (setq y (subst 'z nil x)))
(equal x y)
(null? (nsubst nil 'z y))
(equal x y)
(length (member y (list 1 x)))
(cdr (assoc x (list (cons y 'found))))
(length (remove y (list x 2 x)))
(setq x nil y nil)
(print 'done)
>>> merged
=> nil
=> nil
=> nil
=> nil
=> nil
=> t
=> 1
=> found
=> 1
=> nil
=> done
done
=> 

### a_list_400000_long_is_walked_printed_and_closed_into_a_cycle
<<< input
(setq y nil)
(don 400000 (setq y (cons 1 y)))
(length y)
(prlen y 20)
(nth 399999 y)
(setq f (fopen "long.txt" 'w))
(null? (pp y f))
(null? (print y f))
(fclose f)
(progn (rplacd (lastcons y) y) t)
(protect (length y) t)
(prlen y 20)
(setq y nil)
(setq y (list 1 2))
(print 'done)
>>> merged
=> nil
=> nil
=> 400000
=> 21
=> 1
=> <channel:5>
=> nil
=> nil
=> t
=> t
=> nil
=> 21
=> nil
=> (1 2)
=> done
done
=> 

### circular_cars_and_self_containing_vectors_end_in_errors_or_cut_output
<<< input
(setq c1 (list 1) c2 (list 1))
(progn (rplaca c1 c1) (rplaca c2 c2) t)
(prlen c1 30)
(protect (equal c1 c2))
(protect (subst 2 1 c1))
(setq v (vector 2) w (vector 2))
(progn (store (v 0) v) (store (w 0) w) t)
(prlen v 30)
(protect (equal v w))
(setq f (fopen "circ.txt" 'w))
(null? (pp c1 f))
(null? (print c1 f))
(null? (pp v f))
(null? (print v f))
(fclose f)
`!((lambda (x) (rplacd (cddr x) x) x) (list 1 2 3))
`(a ,(car '(b)) !((lambda (x) (rplacd x x) x) (list 1)))
>>> merged
=> (1)
=> t
=> 95
=> ERROR, equal: nesting too deep
nil
=> ERROR, subst: nesting too deep
nil
=> [nil nil]
=> t
=> 63
=> ERROR, equal: nesting too deep
nil
=> <channel:5>
=> nil
=> nil
=> nil
=> nil
=> t
=> (1 2 3 1 2 3 ...)
=> (a b (1 ...))
=> 

### a_backquoted_list_of_1200_elements_with_a_comma_is_read
<<< input
(setq b 5)
(null? (setq form (quote `(
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a a
 ,b))))
(length form)
(car form)
(nth 1 form)
>>> merged
=> 5
=> nil
=> 3
=> cons
=> 'a
=> 

### evaluation_stack_overflow_when_failed_deep_reads_fill_the_protection_area
<<< input
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
(print 'never)
>>> merged
=> ERROR, read: nesting too deep
=1=> ERROR, read: nesting too deep
=2=> FATAL ERROR: evaluation stack overflow
>>> status 1

### arbitrary_bytes_at_the_console_end_in_error_lines_and_the_session_goes_on
<<< input

(car (quote (a b))) €
)))
[]
(cons 1 . 2)
(print (quote still-here))
‚  "‚ \\"
""
|
ÿ(print (quote unread))
>>> merged
=> ==> ()
ERROR, eval: undefined function: 
=1=> a
=1=> ERROR, eval: unbound symbol: €
=2=> ERROR, read: unexpected ')'
=3=> ERROR, read: unexpected ')'
=4=> ERROR, read: unexpected ')'
=5=> ERROR, read: vector has no element
=6=> ERROR, read: unexpected ']'
=7=> ERROR, cons: incorrect number of arguments
=8=> still-here
still-here
=8=> ==> (‚  "‚ \\")
ERROR, eval: undefined function: ‚ 
=9=> ==> ("")
ERROR, eval: undefined function: ""
=10=> ==> (|)
ERROR, read: broken atom: "|)|"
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

### mapcar_refuses_a_circular_first_list_and_reads_a_circular_later_one
<<< input
(setq al (list '(a . 1) '(b . 2)))
(progn (rplacd (cdr al) al) t)
(mapcar 'car al)
(mapcar 'list '(1 2 3) al)
>>> merged
=> ((a . 1) (b . 2))
=> t
=> ERROR, mapcar: circular list: ((a . 1) (b . 2) (a . 1) ...)
=1=> ((1 (a . 1)) (2 (b . 2)) (3 (a . 1)))
=1=> 
[VORAL top level]
=> 


### an_error_too_deep_for_the_break_loop_to_read_ends_with_the_input
<<< input
(+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (+ 1 (car 1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
>>> merged
=> ERROR, car: list expected: 1
ERROR, eval: eval depth over 100
=1=> =2=> nil
=1=> 
[VORAL top level]
=> 
>>> status 0
