# while, when, progn, prog1, bitOf and identity. Errors are shown through protect, which
# prints the error line and yields nil.

### while_loops_until_its_condition_is_nil
<<< input
(protect (while nil))
(protect (while))
(while nil (print 'never))
(setq i 0)
(while (< i 3) (print i) (setq i (1+ i)))
 i
(setq n 5 s 0)
(while (> n 0) (setq s (+ s n)) (setq n (1- n)))
 s
(prog () (while t (return 'left)))
(protect (while t (car 1)))
>>> merged
=> ERROR, while: incorrect number of arguments
nil
=> ERROR, while: incorrect number of arguments
nil
=> nil
=> 0
=> 0
1
2
nil
=> 3
=> 0
=> nil
=> 15
=> left
=> ERROR, car: list expected: 1
nil
=> 

### when_evaluates_its_body_only_for_a_true_condition
<<< input
(protect (when t))
(protect (when))
(when nil (print 1))
(when 1 2 3)
(when (print 'c) (print 'a) 'b)
(when '(x) (car '(y)))
>>> merged
=> ERROR, when: incorrect number of arguments
nil
=> ERROR, when: incorrect number of arguments
nil
=> nil
=> 3
=> c
a
b
=> y
=> 

### progn_and_prog1
<<< input
(protect (progn))
(protect (prog1))
(progn 1 2 3)
(progn 'only)
(progn (print 1) (print 2) 3)
(prog1 1 2 3)
(prog1 (print 'first) (print 'second) (print 'third))
(prog1 (setq k 1) (setq k 2))
 k
(prog1 'only)
>>> merged
=> ERROR, progn: incorrect number of arguments
nil
=> ERROR, prog1: incorrect number of arguments
nil
=> 3
=> only
=> 1
2
3
=> 1
=> first
second
third
first
=> 1
=> 2
=> only
=> 

### prog1_keeps_its_value_through_collections
<<< input
(setq l nil i 0)
(while (< i 20000) (setq l (cons i l) i (1+ i)))
(setq j 0)
(prog1 (list 'kept (list 1 2) "text") (while (< j 40) (setq r (reverse l) j (1+ j))))
 j
>>> merged
=> 0
=> nil
=> 0
=> (kept (1 2) "text")
=> 40
=> 

### bitOf_tests_one_bit
<<< input
(bitOf 5 0)
(bitOf 5 1)
(bitOf 5 2)
(bitOf -1 31)
(bitOf 1 32)
(bitOf 4 -30)
(bitOf 1073741824 30)
(bitOf 2147483647 31)
(bitOf -2147483648 31)
(bitOf 0 7)
(protect (bitOf 1.0 0))
(protect (bitOf 1 'a))
(protect (bitOf 'x 1.5))
(protect (bitOf 1))
>>> merged
=> 1
=> 0
=> 1
=> 1
=> 1
=> 1
=> 1
=> 0
=> 1
=> 0
=> ERROR, bitOf: integer number expected: 1.000000
nil
=> ERROR, bitOf: integer number expected: a
nil
=> ERROR, bitOf: integer number expected: x
nil
=> ERROR, bitOf: incorrect number of arguments
nil
=> 

### identity_returns_its_argument_itself
<<< input
(identity '(a))
(setq q (list 'a))
(eq (identity q) q)
(identity nil)
(identity "s")
(protect (identity))
(protect (identity 1 2))
>>> merged
=> (a)
=> (a)
=> t
=> nil
=> "s"
=> ERROR, identity: incorrect number of arguments
nil
=> ERROR, identity: incorrect number of arguments
nil
=> 
