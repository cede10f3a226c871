### list_of_520000_fits_the_default_storage
<<< input
(setq l nil)
(don 520000 (setq l (cons 'a l)))
(length l)
>>> merged
=> nil
=> nil
=> 520000
=> 

### garbage_is_collected_and_its_cells_used_again
<<< env VORAL_HEAP=1
<<< input
(setq n 0)
(don 100000 (setq n (+ 1 (length (cons 'a nil)))))
 n
>>> merged
=> 0
=> nil
=> 2
=> 

### a_value_given_to_a_marker_from_the_reader_survives_collections
<<< env VORAL_HEAP=1
<<< input
(setq m (cadr `(a . ,b)))
(set m (list "alpha" 1000))
(setplist m (list 'key (list "gamma" 2000)))
(don 100000 (list "x" "y" 3000 4000))
(list (eval m) (getplist m))
>>> merged
=> ,
=> ("alpha" 1000)
=> (key ("gamma" 2000))
=> nil
=> (("alpha" 1000) (key ("gamma" 2000)))
=> 

### a_macro_expansion_kept_in_an_event_form_survives_collections
<<< env VORAL_HEAP=1
<<< input
(fun paint mlambda (l) (list 'print (list 'quote (list 'painted (list 1 2 3) "text"))))
(update 0)
(fun churn (n) (cond ((> n 0) (churn (- n 1))) (t (don 100000 (list "x" "y" 3000 4000)))))
(churn 20)
(update 0)
>>> merged
=> paint
=> (painted (1 2 3) "text")
nil
=> churn
=> nil
=> (painted (1 2 3) "text")
nil
=> 

### list_beyond_the_default_storage_is_fatal
<<< input
(setq l nil)
(don 600000 (setq l (cons 'a l)))
(print 'never)
>>> merged
=> nil
=> FATAL ERROR: cons-cell storage exhausted
>>> status 1

### voral_heap_raises_the_storage_for_one_run
<<< env VORAL_HEAP=24
<<< input
(setq l nil)
(don 600000 (setq l (cons 'a l)))
(length l)
>>> merged
=> nil
=> nil
=> 600000
=> 

### voral_heap_can_lower_the_storage
<<< env VORAL_HEAP=1
<<< input
(setq l nil)
(don 50000 (setq l (cons 'a l)))
(print 'never)
>>> merged
=> nil
=> FATAL ERROR: cons-cell storage exhausted
>>> status 1

### voral_heap_empty_means_the_default
<<< env VORAL_HEAP=
<<< input
(+ 1 2)
>>> merged
=> 3
=> 

### voral_heap_not_a_number_ends_before_the_banner [banner]
<<< env VORAL_HEAP=lots
>>> stdout
>>> stderr
voral32: VORAL_HEAP must be a whole number of MiB from 1 to 4096, not "lots"
>>> status 1

### voral_heap_out_of_range_ends_before_the_banner [banner]
<<< env VORAL_HEAP=0
>>> stdout
>>> stderr
voral32: VORAL_HEAP must be a whole number of MiB from 1 to 4096, not "0"
>>> status 1

### voral_heap_above_the_largest_ends_before_the_banner [banner]
<<< env VORAL_HEAP=4097
>>> stdout
>>> stderr
voral32: VORAL_HEAP must be a whole number of MiB from 1 to 4096, not "4097"
>>> status 1

