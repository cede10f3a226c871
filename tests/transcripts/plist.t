# Property lists and association lists. Errors are shown through protect, which prints the
# error line and yields nil; (protect form t) yields nil silently.

### putprop_get_and_getplist
<<< input
(putprop 'x 1 'color)
(get 'x 'color)
(getplist 'x)
(putprop 'x 2 'color)
(getplist 'x)
(putprop 'x 3 'size)
(getplist 'x)
(putprop 'x 5 "k")
(get 'x "k")
(putprop 'x 6 '(a b))
(get 'x '(a b))
(get 'x 'missing)
(get 'x 2)
(getplist 'fresh)
(putprop nil 'v 'p)
(get nil 'p)
(putprop 'car 'builtin 'kind)
(get 'car 'kind)
(car '(ok))
(protect (get 5 'a))
(protect (putprop "x" 1 'a))
(protect (getplist '(x)))
(protect (get 'x))
(protect (putprop 'x 1))
>>> merged
=> 1
=> 1
=> (color 1)
=> 2
=> (color 2)
=> 3
=> (size 3 color 2)
=> 5
=> 5
=> 6
=> 6
=> nil
=> nil
=> nil
=> v
=> v
=> builtin
=> builtin
=> ok
=> ERROR, get: symbol expected: 5
nil
=> ERROR, putprop: symbol expected: "x"
nil
=> ERROR, getplist: symbol expected: (x)
nil
=> ERROR, get: incorrect number of arguments
nil
=> ERROR, putprop: incorrect number of arguments
nil
=> 

### remprop_returns_the_removed_part
<<< input
(remprop 'z 'a)
(setplist 'y '(a 1 b 2 c 3))
(remprop 'y 'b)
(getplist 'y)
(setplist 'y '(a 1 b 2 c 3))
(remprop 'y 'a)
(getplist 'y)
(remprop 'y 'z)
(getplist 'y)
(remprop 'y 'c)
(getplist 'y)
(remprop 'y 'b)
(getplist 'y)
(putprop 'w 1 "s")
(remprop 'w "s")
(getplist 'w)
(protect (remprop 1 'a))
(protect (remprop 'y))
>>> merged
=> nil
=> (a 1 b 2 c 3)
=> (b 2 c 3)
=> (a 1 c 3)
=> (a 1 b 2 c 3)
=> (a 1 b 2 c 3)
=> (b 2 c 3)
=> nil
=> (b 2 c 3)
=> (c 3)
=> (b 2)
=> (b 2)
=> nil
=> 1
=> ("s" 1)
=> nil
=> ERROR, remprop: symbol expected: 1
nil
=> ERROR, remprop: incorrect number of arguments
nil
=> 

### setplist_stores_any_list
<<< input
(protect (setplist 'x 5))
(protect (setplist 5 nil))
(setplist 'x '(p 1))
(get 'x 'p)
(setplist 'x nil)
(getplist 'x)
(protect (setplist 'x))
>>> merged
=> ERROR, setplist: list expected: 5
nil
=> ERROR, setplist: symbol expected: 5
nil
=> (p 1)
=> 1
=> nil
=> nil
=> ERROR, setplist: incorrect number of arguments
nil
=> 

### odd_and_dotted_property_lists_end_at_a_missing_value
<<< input
(setplist 'o '(a 1 b))
(get 'o 'a)
(get 'o 'b)
(remprop 'o 'b)
(putprop 'o 2 'b)
(getplist 'o)
(setplist 'o '(a 1 b . 5))
(get 'o 'b)
(remprop 'o 'b)
(putprop 'o 9 'c)
(getplist 'o)
(setplist 'o '(a . 1))
(get 'o 'a)
(remprop 'o 'a)
(putprop 'o 2 'a)
(getplist 'o)
(setplist 'o '(a))
(remprop 'o 'a)
(getplist 'o)
>>> merged
=> (a 1 b)
=> 1
=> nil
=> nil
=> 2
=> (b 2 a 1 b)
=> (a 1 b . 5)
=> nil
=> nil
=> 9
=> (c 9 a 1 b . 5)
=> (a . 1)
=> nil
=> nil
=> 2
=> (a 2 a . 1)
=> (a)
=> nil
=> (a)
=> 

### circular_property_lists_are_refused
<<< input
(setq pl (list 'a 1 'b 2))
(progn (rplacd (cdddr pl) pl) t)
(progn (setplist 'cy pl) t)
(get 'cy 'b)
(protect (get 'cy 'z) t)
(protect (putprop 'cy 3 'z) t)
(protect (remprop 'cy 'z) t)
(putprop 'cy 7 'b)
(get 'cy 'b)
(setq p3 (list 'a 1 'b))
(progn (rplacd (cddr p3) p3) t)
(progn (setplist 'cz p3) t)
(protect (get 'cz 'z) t)
(protect (remprop 'cz 'z) t)
>>> merged
=> (a 1 b 2)
=> t
=> t
=> 2
=> nil
=> nil
=> nil
=> 7
=> 7
=> (a 1 b)
=> t
=> t
=> nil
=> nil
=> 

### assoc_and_assq
<<< input
(assoc "b" '(("a" . 1) ("b" . 2)))
(assq "b" '(("b" . 2)))
(assq 'b '((a . 1) (b . 2)))
(assoc '(1) '(((1) . one)))
(assq 100 '((100 . x)))
(assq 1000 '((1000 . x)))
(assoc 1000 '((1000 . x)))
(assoc 'a '((a . 1) x))
(assoc 'z '((a . 1) . 7))
(assq 'a nil)
(protect (assoc 'a '(x (a . 1))))
(protect (assq 'a '(nil (a . 1))))
(protect (assoc 'a 5))
(protect (assq 'a))
(setq ca (list '(a . 1) '(b . 2)))
(progn (rplacd (cdr ca) ca) t)
(assq 'b ca)
(protect (assoc 'z ca) t)
(protect (assq 'z ca) t)
>>> merged
=> ("b" . 2)
=> nil
=> (b . 2)
=> ((1) . one)
=> (100 . x)
=> nil
=> (1000 . x)
=> (a . 1)
=> nil
=> nil
=> ERROR, assoc: bad alist element: x
nil
=> ERROR, assq: bad alist element: nil
nil
=> ERROR, assoc: list expected: 5
nil
=> ERROR, assq: incorrect number of arguments
nil
=> ((a . 1) (b . 2))
=> t
=> (b . 2)
=> nil
=> nil
=> 

### circular_association_lists_are_searched_then_refused
<<< input
(setq al (list (cons 1 'a) (cons 2 'b) (cons 'x 'c)))
(progn (rplacd (cddr al) al) t)
(list (assoc 2 al) (assq 'x al) (assoc "s" (list (cons "s" 1))))
(assoc 9 al)
(setq n 0)
(setq long nil)
(while (< n 5000) (setq long (cons (cons n n) long)) (setq n (+ n 1)))
(progn (rplacd (lastcons long) (cdr long)) t)
(assoc 0 long)
(protect (assq 'nope long) 'refused)
>>> merged
=> ((1 . a) (2 . b) (x . c))
=> t
=> ((2 . b) (x . c) ("s" . 1))
=> ERROR, assoc: circular list: ((1 . a) (2 . b) (x . c) (1 . a) (2 . b) (x . c) ...)
=1=> 0
=1=> nil
=1=> nil
=1=> t
=1=> (0 . 0)
=1=> nil
=1=> 
[VORAL top level]
=> 
