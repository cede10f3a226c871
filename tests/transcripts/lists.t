# Lists: accessors, constructors, destructive changes, copies, searches, equality and the
# type predicates. Errors are shown through protect, which prints the error line and
# yields nil; (protect form t) yields nil silently.

### car_cdr_and_the_cxr_accessors
<<< input
(car nil)
(cdr nil)
(car '(a b))
(cdr '(a b))
(car '((1) 2))
(cadr '(1 2 3))
(cdar '((1 . 2)))
(caddr '(1))
(protect (car 5))
(protect (cdr "s"))
(protect (caddr '(1 . 2)))
(protect (car))
(protect (cdr '(1) '(2)))
>>> merged
=> nil
=> nil
=> a
=> (b)
=> (1)
=> 2
=> 2
=> nil
=> ERROR, car: list expected: 5
nil
=> ERROR, cdr: list expected: "s"
nil
=> ERROR, c..r: list expected: 2
nil
=> ERROR, car: incorrect number of arguments
nil
=> ERROR, cdr: incorrect number of arguments
nil
=> 

### nth_and_nthcdr
<<< input
(nth 0 '(a b))
(nth 1 '(a b))
(nth -3 '(a b))
(nth 5 '(a b))
(nth 0 nil)
(nthcdr 1 '(a b))
(nthcdr 2 '(a b))
(nthcdr 5 '(a b))
(setq x '(1 2))
(eq (nthcdr 0 x) x)
(eq (nthcdr -7 x) x)
(nth 1 '(1 2 . 3))
(nth 2 '(1 2 . 3))
(nth 5 '(1 2 . 3))
(nthcdr 2 '(1 2 . 3))
(nthcdr 3 '(1 2 . 3))
(protect (nth 'a '(1)))
(protect (nthcdr 1.5 nil))
(protect (nth 'a 5))
(protect (nthcdr 1 'z))
(protect (nth 1))
>>> merged
=> a
=> b
=> a
=> nil
=> nil
=> (b)
=> nil
=> nil
=> (1 2)
=> t
=> t
=> 2
=> nil
=> nil
=> 3
=> nil
=> ERROR, nth: integer number expected: a
nil
=> ERROR, nthcdr: integer number expected: 1.500000
nil
=> ERROR, nth: list expected: 5
nil
=> ERROR, nthcdr: list expected: z
nil
=> ERROR, nth: incorrect number of arguments
nil
=> 

### rplaca_and_rplacd_change_the_cons_itself
<<< input
(setq p (cons 1 2))
(rplaca p 'a)
(rplacd p '(b))
 p
(eq (rplaca p 3) p)
(protect (rplaca nil 1))
(protect (rplacd 5 1))
(protect (rplacd p))
 p
>>> merged
=> (1 . 2)
=> (a . 2)
=> (a b)
=> (a b)
=> t
=> ERROR, rplaca: non-nil list expected: nil
nil
=> ERROR, rplacd: non-nil list expected: 5
nil
=> ERROR, rplacd: incorrect number of arguments
nil
=> (3 b)
=> 

### lastcons_lastelem_and_length
<<< input
(lastcons '(1 2 3))
(lastcons '(1 2 . 3))
(lastcons nil)
(lastelem '(1 2 3))
(lastelem '(1 . 2))
(lastelem nil)
(protect (lastcons 5))
(protect (lastelem "s"))
(length '(a (b c) d))
(length '(1 2 . 3))
(length nil)
(length (vector 5))
(length [1 2])
(protect (length "abc"))
(protect (length 'a))
(protect (length))
>>> merged
=> (3)
=> (2 . 3)
=> nil
=> 3
=> 1
=> nil
=> ERROR, lastcons: list expected: 5
nil
=> ERROR, lastelem: list expected: "s"
nil
=> 3
=> 2
=> 0
=> 5
=> 2
=> ERROR, length: list expected: "abc"
nil
=> ERROR, length: list expected: a
nil
=> ERROR, length: incorrect number of arguments
nil
=> 

### cons_list_and_append
<<< input
(cons 1 2)
(cons 1 nil)
(cons '(a) '(b))
(list)
(list 1 '(2) "s" 2.5)
(append '(1) '(2 3))
(append '(1 2) nil '(3) '(4 . 5))
(append '(1 . 9) '(2))
(append '(1) 'x)
(append '(1) 2)
(append nil 5)
(append nil nil)
(append nil nil 3)
(setq tl '(9))
(eq (cdr (append '(1) tl)) tl)
(setq s '(1 2))
(eq (append s nil) s)
(equal (append s nil) s)
(protect (append '(1)))
(protect (append))
(protect (append '(1) 2 '(3)))
(protect (append 'a nil))
>>> merged
=> (1 . 2)
=> (1)
=> ((a) b)
=> nil
=> (1 (2) "s" 2.500000)
=> (1 2 3)
=> (1 2 3 4 . 5)
=> (1 2)
=> (1 . x)
=> (1 . 2)
=> 5
=> nil
=> 3
=> (9)
=> t
=> (1 2)
=> nil
=> t
=> ERROR, append: incorrect number of arguments
nil
=> ERROR, append: incorrect number of arguments
nil
=> ERROR, append: list expected: 2
nil
=> ERROR, append: list expected: a
nil
=> 

### nconc_joins_the_lists_themselves
<<< input
(setq a '(1 2))
(nconc a '(3))
 a
(setq x '(1))
(setq y '(2))
(nconc x nil y '(3))
 x
 y
(setq b '(1 . 2))
(nconc b '(3))
(nconc '(1) 2)
(nconc nil nil '(4))
(nconc nil 7)
(protect (nconc '(1)))
(protect (nconc 5 nil))
(protect (nconc '(1) 'b nil))
>>> merged
=> (1 2)
=> (1 2 3)
=> (1 2 3)
=> (1)
=> (2)
=> (1 2 3)
=> (1 2 3)
=> (2 3)
=> (1 . 2)
=> (1 3)
=> (1 . 2)
=> (4)
=> 7
=> ERROR, nconc: incorrect number of arguments
nil
=> ERROR, nconc: list expected: 5
nil
=> ERROR, nconc: list expected: b
nil
=> 

### remove_copies_and_delete_unlinks
<<< input
(remove 2 '(1 2 3 2))
(setq r '(1 2 3 2))
(remove 2 r)
 r
(remove '(a) '((a) b (a)))
(remove "x" '("x" "y"))
(remove 1 '(1 1))
(remove 1 nil)
(remove 1 '(2 1 . 3))
(protect (remove 1 5))
(delete 'x nil)
(delete 1 '(1 1 2 1))
(setq d '(1 2 1 3))
(delete 1 d)
 d
(delete "a" '("a" "b" "a"))
(delete 1.0 '(1 1.0 2))
(protect (delete 1 'z))
(protect (delete 1))
>>> merged
=> (1 3)
=> (1 2 3 2)
=> (1 3)
=> (1 2 3 2)
=> (b)
=> ("y")
=> nil
=> nil
=> (2)
=> ERROR, remove: list expected: 5
nil
=> nil
=> (2)
=> (1 2 1 3)
=> (2 3)
=> (1 2 3)
=> ("b")
=> (1 2)
=> ERROR, delete: list expected: z
nil
=> ERROR, delete: incorrect number of arguments
nil
=> 

### subst_copies_and_nsubst_changes_in_place
<<< input
(subst 'x '(a) '(1 (a) (b (a))))
(subst 'x '(a) '(a))
(subst 'x 'a '(a . a))
(subst 'x 'a nil)
(setq s '(a (b a) "a"))
(subst 1 'a s)
 s
(subst 0 "a" s)
(nsubst 1 'a s)
 s
(setq s2 '((a) x ((a))))
(eq (nsubst 0 '(a) s2) s2)
 s2
(protect (subst 'x 'a 'a))
(protect (nsubst 1 2 3))
(protect (subst 1 2))
>>> merged
=> (1 x (b x))
=> (a)
=> (x)
=> nil
=> (a (b a) "a")
=> (1 (b 1) "a")
=> (a (b a) "a")
=> (a (b a) 0)
=> (1 (b 1) "a")
=> (1 (b 1) "a")
=> ((a) x ((a)))
=> t
=> (0 x (0))
=> ERROR, subst: list expected: a
nil
=> ERROR, nsubst: list expected: 3
nil
=> ERROR, subst: incorrect number of arguments
nil
=> 

### reverse_and_nreverse
<<< input
(reverse '(1 2 3))
(reverse '(1 2 . 3))
(reverse '(1 (2 3) 4))
(reverse nil)
(setq n '(1 2 3))
(setq m (nreverse n))
 n
(nreverse '(1 2 . 3))
(nreverse nil)
(protect (reverse 5))
(protect (nreverse 'a))
>>> merged
=> (3 2 1)
=> (2 1)
=> (4 (2 3) 1)
=> nil
=> (1 2 3)
=> (3 2 1)
=> (1)
=> (2 1)
=> nil
=> ERROR, reverse: list expected: 5
nil
=> ERROR, nreverse: list expected: a
nil
=> 

### member_and_memq
<<< input
(member '(1) '((0) (1) (2)))
(memq '(1) '((1)))
(memq 'b '(a b c))
(member "b" '("a" "b"))
(memq "b" '("a" "b"))
(memq 100 '(99 100))
(member 5 nil)
(member 3 '(1 2 . 3))
(protect (memq 1 5))
(protect (member 1 'a))
>>> merged
=> ((1) (2))
=> nil
=> (b c)
=> ("b")
=> nil
=> (100)
=> nil
=> nil
=> ERROR, memq: list expected: 5
nil
=> ERROR, member: list expected: a
nil
=> 

### equal_eq_and_their_negations
<<< input
(equal "ab" "ab")
(eq "ab" "ab")
(equal "ab" "aB")
(equal 1 1.0)
(= 1 1.0)
(equal 2.5 2.5)
(equal 0.0 -0.0)
(equal '(1 . 2) '(1 . 2))
(equal '(1) '(1 2))
(equal '(1 2) '(1))
(equal '(1 . "s") '(1 . "s"))
(equal '(1 . 2) '(1))
(equal '(a (b [1 "x" (c)])) '(a (b [1 "x" (c)])))
(equal [1 2 3] [0 2 3])
(equal [1 2] [1 2 3])
(equal 'a 'a)
(equal 'a 'b)
(equal nil '())
(eq 100 100)
(eq 1000 1000)
(equal 1000 1000)
(equal stdout stdout)
(equal stdout stderr)
(nequal 1 2)
(nequal "a" "a")
(neq 1000 1000)
(neq 'a 'a)
(protect (eq 1))
(protect (equal 1 2 3))
>>> merged
=> t
=> nil
=> nil
=> nil
=> t
=> t
=> t
=> t
=> nil
=> nil
=> t
=> nil
=> t
=> nil
=> nil
=> t
=> nil
=> t
=> t
=> nil
=> t
=> t
=> nil
=> t
=> nil
=> t
=> nil
=> ERROR, eq: incorrect number of arguments
nil
=> ERROR, equal: incorrect number of arguments
nil
=> 

### type_predicates
<<< input
(atom? "s")
(atom? 'a)
(atom? nil)
(atom? t)
(atom? 7)
(atom? 1.5)
(atom? (vector 3))
(atom? '(1))
(atom? stdin)
(atom? 'car)
(list? nil)
(list? '(1))
(list? 5)
(list? [1])
(cons? nil)
(cons? '(1 . 2))
(null? nil)
(null? 0)
(null? '(nil))
(not 0)
(not nil)
(protect (not))
(protect (atom? 1 2))
>>> merged
=> t
=> t
=> t
=> t
=> t
=> t
=> nil
=> nil
=> nil
=> t
=> t
=> t
=> nil
=> nil
=> nil
=> t
=> t
=> nil
=> nil
=> nil
=> t
=> ERROR, not: incorrect number of arguments
nil
=> ERROR, atom?: incorrect number of arguments
nil
=> 

### circular_lists_are_refused_not_walked_for_ever
<<< input
(setq c (list 1 2 3))
(progn (rplacd (cddr c) c) t)
(protect (length c) t)
(protect (lastcons c) t)
(protect (lastelem c) t)
(protect (reverse c) t)
(protect (nreverse c) t)
(protect (append c nil) t)
(protect (nconc c '(4)) t)
(protect (member 9 c) t)
(protect (memq 9 c) t)
(protect (remove 9 c) t)
(protect (delete 9 c) t)
(protect (subst 0 9 c) t)
(protect (nsubst 0 9 c) t)
(protect (subst 0 9 (list 5 c)) t)
(car (member 3 c))
(car (memq 2 c))
(nth 10 c)
(car (nthcdr 4 c))
(eq (cdddr c) c)
(equal c c)
(equal c '(1 2 3 1 2 3 1))
(setq c2 (list 1 2 3))
(progn (rplacd (cddr c2) c2) t)
(protect (equal c c2) t)
(setq self (list 'a))
(progn (rplacd self self) t)
(protect (length self) t)
(car (memq 'a self))
>>> merged
=> (1 2 3)
=> t
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> 3
=> 2
=> 2
=> 2
=> t
=> t
=> nil
=> (1 2 3)
=> t
=> nil
=> (a)
=> t
=> nil
=> a
=> 

### nconc_refuses_to_close_a_cycle_it_would_walk
<<< input
(setq a (list 1 2))
(protect (nconc a a '(3)) t)
 a
(protect (nconc a nil (cdr a) nil) t)
 a
(setq b (list 3))
(nconc a b nil)
(progn (nconc a a) t)
(protect (length a) t)
>>> merged
=> (1 2)
=> nil
=> (1 2)
=> nil
=> (1 2)
=> (3)
=> (1 2 3)
=> t
=> nil
=> 

### deep_nesting_past_10000_levels_is_walked_in_full
<<< input
(setq d nil e nil i 0)
(while (< i 12000) (setq d (list d) e (list e) i (1+ i)))
(equal d e)
(nequal d e)
(null? (setq s (subst 1 nil d)))
(equal s d)
(equal (nsubst nil 1 s) e)
(length (member d (list 1 e 2)))
(cdr (assoc d (list (cons 1 'u) (cons e 'v))))
(length (remove d (list 1 e 2 e)))
(length (delete d (list 1 e 2 e)))
(equal (list d 1) (list e 2))
(equal d d)
(setq f nil g nil i 0)
(while (< i 9000) (setq f (list f) g (list g) i (1+ i)))
(equal f g)
(equal (subst 'x nil f) (subst 'x nil g))
(equal (subst 'x nil f) g)
(progn (nsubst 'x nil f) t)
(equal f (subst 'x nil g))
>>> merged
=> 0
=> nil
=> t
=> nil
=> nil
=> nil
=> t
=> 2
=> v
=> 2
=> 2
=> nil
=> t
=> 0
=> nil
=> t
=> t
=> nil
=> t
=> t
=> 

### long_lists_keep_the_protection_area_small
<<< input
(setq l nil i 0)
(while (< i 30000) (setq l (cons i l) i (1+ i)))
(length l)
(car (reverse l))
(length (append l l))
(length (remove 5 l))
(nth 29999 (subst 'x 0 l))
(length (delete 7 (append l nil)))
(car (lastcons (nreverse (append l nil))))
(equal l (append l nil))
(car (member 0 l))
(setq i 0)
(while (< i 25) (setq r (subst 'y 1 l) i (1+ i)))
(nth 29998 r)
(equal (reverse (reverse l)) l)
>>> merged
=> 0
=> nil
=> 30000
=> 0
=> 60000
=> 29999
=> x
=> 29999
=> 29999
=> t
=> 0
=> 0
=> nil
=> y
=> t
=> 

### structures_that_contain_themselves_through_cars_end_in_errors
<<< input
(setq a (list 1 2 3) b (list 1 2 3))
(progn (rplaca (cddr a) a) (rplaca (cddr b) b) t)
(protect (equal a b))
(protect (subst 0 1 a))
(protect (nsubst 0 9 a))
(protect (member a (list 1 b)))
(setq x (list 1) y (list 1))
(progn (rplaca x (list (list x))) (rplaca y (list (list y))) t)
(protect (equal x y))
(protect (remove x (list y)))
(equal a a)
>>> merged
=> (1 2 3)
=> t
=> ERROR, equal: nesting too deep
nil
=> ERROR, subst: nesting too deep
nil
=> ERROR, nsubst: nesting too deep
nil
=> ERROR, member: nesting too deep
nil
=> (1)
=> t
=> ERROR, equal: nesting too deep
nil
=> ERROR, remove: nesting too deep
nil
=> t
=> 
