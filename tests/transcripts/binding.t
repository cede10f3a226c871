### and_or
<<< input
(and)
(or)
(and 1 2)
(and nil (print 'no))
(or nil 3)
>>> merged
=> nil
=> nil
=> 2
=> nil
=> 3
=> 

### cond_clauses
<<< input
(cond ((eq 1 2) 'a) (t))
(cond (nil 1))
(cond (nil 1) ((+ 1 1)))
(cond 5)
>>> merged
=> t
=> nil
=> 2
=> ERROR, cond: list expected: 5
=1=> 
[VORAL top level]
=> 

### mapcar
<<< input
(mapcar '+ '(1 2) '(10 20))
(mapcar 'car nil)
(mapcar 'list '(1 2 3) '(a))
(mapcar '+ '(1) 5)
(mapcar '+)
>>> merged
=> (11 22)
=> nil
=> ((1 a) (2 nil) (3 nil))
=> ERROR, mapcar: list expected: 5
=1=> ERROR, mapcar: incorrect number of arguments
=2=> nil
=1=> 
[VORAL top level]
=> 

### fun_is_rewritten_into_def
<<< input
(setq form '(fun sq (x) (* x x)))
(eval form)
(sq 4)
 form
(fun g vlambda (n) (arg n))
(g 'a 'b)
>>> merged
=> (fun sq (x) (* x x))
=> sq
=> 16
=> (def sq (lambda (x) (* x x)))
=> g
=> b
=> 

### def_needs_a_non_constant_symbol
<<< input
(def)
(def t (lambda () 1))
(def 5 1)
(def f)
(binding 'f)
>>> merged
=> ERROR, def: non-constant symbol expected: nil
=1=> ERROR, def: non-constant symbol expected: t
=2=> ERROR, def: non-constant symbol expected: 5
=3=> f
=3=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### arg_scope_and_range
<<< input
(arg 1)
((vlambda (n) (arg 0)) 'a)
((vlambda (n) (arg 'x)) 'a)
>>> merged
=> ERROR, arg: outside a vlam scope
=1=> ERROR, arg: argument outside range: 0
=2=> ERROR, arg: integer number expected: x
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### let_binds_all_values_first
<<< input
(let ((a 1) b) (list a b))
(setq x 'outer)
(let ((x 1) (y x)) y)
(let ((a)) a)
(let 5 1)
(let (5) 1)
>>> merged
=> (1 nil)
=> outer
=> outer
=> ERROR, let: bad variable form: (a)
=1=> ERROR, let: bad variable list: 5
=2=> ERROR, let: bad variable form: 5
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### setq_var_const
<<< input
(setq a 1 b)
 a
(var v 1 2 3)
 v
(const k 1)
(setq k 2)
(var)
(var w)
>>> merged
=> ERROR, setq: incorrect number of arguments
=1=> 1
=1=> 3
=1=> 1
=1=> 1
=1=> ERROR, setq: non-constant symbol expected: k
=2=> ERROR, var: incorrect number of arguments
=3=> ERROR, var: incorrect number of arguments
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### set_turns_a_builtin_into_a_variable
<<< input
(set 'car 5)
(car '(1))
(set 'nil 1)
>>> merged
=> 5
=> ERROR, eval: undefined function: car
=1=> ERROR, set: non-constant symbol expected: nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### assigning_a_symbol_reads_nil_until_its_value_is_stored
<<< input
(setq fresh1 (list fresh1))
(var fresh2 (list fresh2))
(setq cons (list 'x))
>>> merged
=> (nil)
=> (nil)
=> (x)
=> 

### a_value_form_that_makes_its_symbol_a_builtin_still_assigns_a_variable
<<< input
(setq held 0)
(setq held (progn (synonym held car) '(1 2)))
(held '(3))
(list held (binding 'held))
(setq fresh3 (progn (synonym fresh3 cdr) 5) other 6)
(list fresh3 other)
(var fresh4 (progn (synonym fresh4 cons) 7) (binding 'fresh4))
(fresh4)
>>> merged
=> 0
=> (1 2)
=> ERROR, eval: undefined function: held
=1=> ((1 2) (1 2))
=1=> 6
=1=> (5 6)
=1=> 7
=1=> ERROR, eval: undefined function: fresh4
=2=> nil
=1=> 
[VORAL top level]
=> 

