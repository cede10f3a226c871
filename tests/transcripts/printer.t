### prin1_and_princ_forms
<<< input
(prin1 "a\"b")
(princ "ab")
(prin1 '|a b|)
(princ '|a b|)
(print 'a)
>>> merged
=> "a"b""a"b"
=> ab"ab"
=> |a b||a b|
=> a b|a b|
=> a
a
=> 

### flonums_print_with_six_decimals
<<< input
(print 3.5)
(print -2.0)
(print 1000000.0)
(print 12345678901234567890.0)
(print -0.0000001)
>>> merged
=> 3.500000
3.500000
=> -2.000000
-2.000000
=> 1000000.000000
1000000.000000
=> 12345678901234569216.000000
12345678901234569216.000000
=> -0.000000
-0.000000
=> 

### quote_forms_print_short
<<< input
(print '(quote x))
(print '(quote a b))
(print '(quote))
(print '(quote . x))
>>> merged
=> 'x
'x
=> 'a
'a
=> (quote)
(quote)
=> (quote . x)
(quote . x)
=> 

### lists_and_vectors
<<< input
(print '(a . b))
(print '(a b . c))
(print [1 (2) "s"])
(print (list nil (vector 2)))
>>> merged
=> (a . b)
(a . b)
=> (a b . c)
(a b . c)
=> [1 (2) "s"]
[1 (2) "s"]
=> (nil [nil nil])
(nil [nil nil])
=> 

### channels_print_with_their_number
<<< input
(setq ch (fopen "out.txt" "w"))
(print ch)
(fclose ch)
(print ch)
(stream? ch)
>>> merged
=> <channel:5>
=> <channel:5>
<channel:5>
=> t
=> <@:5>
<@:5>
=> nil
=> 

### prlen_measures_the_prin1_form
<<< input
(prlen '(a b c))
(prlen "abc")
(> (prlen '(aaaa bbbb cccc dddd eeee) 3) 3)
(prlen 'x 'y)
(prlen)
>>> merged
=> 7
=> 5
=> t
=> ERROR, prlen: integer number expected: y
=1=> ERROR, prlen: incorrect number of arguments
=2=> nil
=1=> 
[VORAL top level]
=> 

### pp_breaks_long_lists
<<< input
(pp '(def member-of-all (lambda (item lists) (cond ((null? lists) t) ((member item (car lists)) (member-of-all item (cdr lists))) (t nil)))))
(pp '(def f (lambda (x) (car x))))
(def g (lambda (x) (car x)))
(pp 'g)
(pp "s")
>>> merged
=> (def member-of-all 
     (lambda (item lists) 
             (cond ((null? lists) t) 
                   ((member item (car lists)) 
                    (member-of-all item (cdr lists))) 
                   (t nil))))
(def member-of-all (lambda (item lists) (cond ((null? lists) t) ((member item (car lists)) (member-of-all item (cdr lists))) (t nil))))
=> (def f (lambda (x) (car x)))
(def f (lambda (x) (car x)))
=> g
=> (lambda (x) (car x))
g
=> "s"
"s"
=> 

### pp_moves_deep_long_elements_left
<<< input
(pp '(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa x (bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cccccccccccccccccccccccccccccc dddddddddddddddddddddddddddddd eeee)))
>>> merged
=> (aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa x 
; <<=== continued left ===<<
   (bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cccccccccccccccccccccccccccccc 
                                   dddddddddddddddddddddddddddddd 
                                   eeee)
; >>=== continued right ===>>
)
(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa x (bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cccccccccccccccccccccccccccccc dddddddddddddddddddddddddddddd eeee))
=> 


### deep_finite_lists_print_whole_and_many_self_references_end
<<< input
(setq d nil i 0)
(while (< i 12000) (setq d (list d) i (1+ i)))
(prlen d 100000)
(setq v (vector 2))
(progn (store (v 0) v) (store (v 1) (list 'q v)) t)
(setq f (fopen "v.txt" 'w))
(null? (print v f))
(null? (pp v f))
(fclose f)
>>> merged
=> 0
=> nil
=> 24003
=> [nil nil]
=> t
=> <channel:5>
=> nil
=> nil
=> t
=> 

### pp_cuts_a_list_where_it_comes_round_to_itself
<<< input
(setq c (list 1 2 3))
(progn (rplaca c c) (rplaca (cddr c) c) t)
(setq f (fopen "c.txt" 'w))
(null? (pp c f))
(fclose f)
>>> merged
=> (1 2 3)
=> t
=> <channel:5>
=> nil
=> t
=> 
>>> file c.txt
(... 
 2 
 ...)
