# The drawing window without a display: creation, size, clearing, waits, escape and run mode.
#
# The window here is the headless stand-in around the drawing surface; it behaves as a real
# window does towards Lisp code. Errors are shown through protect, which prints the error line
# and yields nil.

### window_is_created_once_on_demand
<<< input
(screenX)
(list (getMouseB) (getMouseX) (getMouseY))
(win 0)
(list (screenX) (screenY))
(pset 3 4)
(win 0)
(win -1)
(win 1)
(win 7)
(pget 3 4)
>>> stdout
=> 0
=> (0 -1 -1)
=> nil
=> (200 200)
=> nil
=> nil
=> nil
=> nil
=> nil
=> -16777215
=> 

### window_builtins_check_their_arguments
<<< input
(protect (win 1.5))
(protect (win))
(protect (update 'a))
(protect (update 1 2))
(protect (resize 'a "b"))
(protect (resize 1 "b"))
(protect (resize 1))
(protect (wait "x"))
(protect (wait))
(protect (gcls 1))
(protect (run 1))
(protect (escape 1))
(screenX)
>>> stdout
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
=> 0
=> 
>>> stderr
ERROR, win: integer number expected: 1.500000
ERROR, win: incorrect number of arguments
ERROR, update: integer number expected: a
ERROR, update: incorrect number of arguments
ERROR, resize: number expected: a
ERROR, resize: number expected: "b"
ERROR, resize: incorrect number of arguments
ERROR, wait: number expected: "x"
ERROR, wait: incorrect number of arguments
ERROR, gcls: incorrect number of arguments
ERROR, run: incorrect number of arguments
ERROR, escape: incorrect number of arguments

### resize_sets_each_positive_dimension
<<< input
(resize 120 80)
(screenX)
(win 0)
(list (screenX) (screenY))
(resize 300 0)
(list (screenX) (screenY))
(resize 0 0)
(list (screenX) (screenY))
(resize -5 150.9)
(list (screenX) (screenY))
(resize 40.2 -1.5)
(list (screenX) (screenY))
>>> stdout
=> nil
=> 0
=> nil
=> (120 80)
=> nil
=> (300 80)
=> nil
=> (300 80)
=> nil
=> (300 150)
=> nil
=> (40 150)
=> 

### resizing_keeps_what_was_drawn_where_it_still_fits
<<< input
(pset 5 5)
(pset 150 5)
(resize 100 100)
(pget 5 5)
(pget 150 5)
(resize 200 200)
(list (pget 5 5) (pget 150 5))
>>> stdout
=> nil
=> nil
=> nil
=> -16777215
=> 0
=> nil
=> (-16777215 0)
=> 

### update_and_gcls_clear_and_repaint
<<< input
(update 1)
(screenX)
(fun paint () (print 'painted))
(update 0)
(gcls)
(screenX)
(pset 3 4)
(update 0)
(pget 3 4)
(update 1)
(pget 3 4)
(pset 3 4)
(gcls)
(pget 3 4)
>>> stdout
=> nil
=> 0
=> paint
=> painted
nil
=> nil
=> 200
=> nil
=> painted
nil
=> -16777215
=> painted
nil
=> 0
=> nil
=> nil
=> 0
=> 

### wait_pauses_only_for_a_positive_period
<<< input
(wait 0)
(wait -3)
(wait 0.05)
(wait 1)
>>> stdout
=> nil
=> nil
=> nil
=> nil
=> 

### escape_makes_the_next_error_end_the_program
<<< input
(escape)
(escape)
(car 5)
(print 'never)
>>> stdout noeol
=> nil
=> nil
=> 
>>> stderr
ERROR, car: list expected: 5
>>> status 0

### run_mode_calls_the_handlers_in_order_and_loops
<<< input
(pset 1 1)
(setq n 0)
(fun init () (print (list 'init (screenX) (run))))
(fun gotFocus () (print 'focus))
(fun paint () (print (list 'paint (screenX) (pget 1 1))))
(fun loopback () (setq n (+ n 1)) (cond ((= n 5) (print (list n (getMouseB) (getMouseX))) (exit 3))))
(run)
(print 'never)
>>> stdout
=> nil
=> 0
=> init
=> gotFocus
=> paint
=> loopback
=> # Entering run mode...
(init 0 nil)
focus
(paint 200 0)
(5 0 -1)
>>> status 3

### run_mode_waits_inside_the_loop
<<< input
(setq n 0)
(fun loopback () (setq n (+ n 1)) (wait 0.01) (cond ((= n 3) (print n) (exit 4))))
(run)
>>> stdout
=> 0
=> loopback
=> # Entering run mode...
3
>>> status 4

### run_returns_nil_once_an_error_has_left_the_loop
<<< input
(fun loopback () (car 5))
(run)
(run)
(+ 1 2)
>>> stdout noeol
=> loopback
=> # Entering run mode...
=1=> nil
=1=> 3
=1=> 
>>> stderr
ERROR, car: list expected: 5
