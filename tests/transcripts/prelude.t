### for_macros_from_the_manual
<<< input
(list-for ((x '(1 2 3))) (* x x))
(list-for (x = '(1 2 3)) (* x x))
(total-for (x = 5) x)
(times-for (x = '(1 2 3 4)) x)
(gather-for (x = '(1 2 3 4)) (and (> x 2) x))
(list-for (x = '(1 2 3 4)) (and (> x 2) x))
(max-for (x = '(3 9 2)) x)
(max-for (x = '()) x)
(min-for (x = '(3 9 2)) x)
(chain-for (x = '((1 2) (3))) (append x nil))
>>> merged
=> (1 4 9)
=> (1 4 9)
=> 10
=> 24
=> (3 4)
=> (nil nil 3 4)
=> 9
=> nil
=> 2
=> (1 2 3)
=> 

### select_for_stops_at_the_first_value
<<< input
(select-for (x = '(3 8 5)) (print x) (and (> x 4) x))
>>> merged
=> 3
8
8
=> 

### for_runs_for_effect
<<< input
(for (x = 3) (print x))
(invoke-for (x = 2) (print x))
>>> merged
=> 0
1
2
nil
=> 0
1
nil
=> 

### groups_step_together_and_nest
<<< input
(list-for (x = '(1 2 3) & y = '(a b)) (list x y))
(list-for (x = '(a b c) & i = t) (list i x))
(list-for ((x '(1 2)) (y '(a b))) (list x y))
(list-for (i = -3) i)
(list-for (c = "ab") c)
(list-for (v = [p q]) v)
(setq lst '(1 2))
(list-for (lst) lst)
>>> merged
=> ((1 a) (2 b) (3 nil))
=> ((0 a) (1 b) (2 c))
=> ((1 a) (1 b) (2 a) (2 b))
=> (0 -1 -2)
=> ("a" "b")
=> (p q)
=> (1 2)
=> (1 2)
=> 

### wrong_dimension_types
<<< input
(list-for (x = 'a) x)
>>> merged
=> ERROR, *for: Wrong type of dimension: (dimension? x = a)
=1=> 
[VORAL top level]
=> 

### control_macros
<<< input
(if nil 1 2 3)
(if nil 1)
(if t 1 2)
(with (a = 1 & b = 2) (+ a b))
(with ((a 1)) a)
(foreach (x '(1 2)) (print x))
(mapcar-foreach (x '(1 2)) (* 10 x))
(sequentially 1 2)
(parallelly 5)
>>> merged
=> 3
=> nil
=> 1
=> 3
=> 1
=> 1
2
nil
=> (10 20)
=> 2
=> 5
=> 

### small_functions
<<< input
(max 2 2.0)
(min 1 2)
(ignore 1 2 3)
(list (sequence? '(1)) (sequence? [1]) (sequence? "s"))
(list (dimension? 3) (dimension? "s") (dimension? 'a))
(list open close)
>>> merged
=> 2
=> 1
=> nil
=> (t t nil)
=> (t t nil)
=> (nil nil)
=> 

### macro_definer
<<< input
(macro twice (e) (list 'progn (car e) (car e)))
(twice (print 'hi))
>>> merged
=> twice
=> hi
hi
hi
=> 

### dlist_conversion
<<< input
($:dlist-to-blist '(x = a & y = b) nil)
($:dlist-to-blist '(x & y = b) 'doubled)
($:dlist-to-blist '(x = a & y = b) 'symbols)
($:dlist-to-blist '(x) 'bad)
>>> merged
=> ((x a) (y b))
=> ((x x) (y b))
=> (x y)
=> ERROR, dlist-to-blist: invalid directive: bad
=1=> 
[VORAL top level]
=> 

### debug_macros_show_the_expansion
<<< input
(debug-for (x = '(1 2)) (* x x))
(debug-seq ((x '(1)) (y '(2))) x)
>>> merged
=> (let ((x (quote (1 2)))) 
     (check-vars (quote dimension?) (quote (x))) 
     (sequentially (inner-map-func (quote (lambda (x) (* x x))) (quote (x)))))
end-of-debug-for
=> (let ((x (quote (1))) (y (quote (2)))) 
     (check-vars (quote dimension?) (quote (x y))) 
     (sequentially 
      (outer-map-func (quote (lambda (x) 
                                     (inner-map-func (quote (lambda (y) x)) (quote 
                                                                             (y))))) 
                      (quote (x)))))
end-of-debug-seq
=> 

