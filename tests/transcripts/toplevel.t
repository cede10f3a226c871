### end_of_input_at_the_prompt_exits_cleanly
<<< input
(+ 1 2)
>>> merged
=> 3
=> 

### exit_with_status
<<< input
(exit 3)
>>> merged noeol
=> 
>>> status 3

### exit_with_a_status_the_system_would_read_as_0
<<< input
(exit 512)
>>> merged noeol
=> 
>>> status 1

### exit_needs_an_integer
<<< input
(exit 'a)
(exit)
>>> merged noeol
=> ERROR, exit: integer number expected: a
=1=> 

### funcall_and_apply
<<< input
(funcall 'quote 5)
(funcall '+ 1 2)
(apply '+ '(1 2))
(apply '+ 5)
(apply 'list '(1 2 . 3))
(funcall)
(eval '(+ 1 2))
(eval)
>>> merged
=> 5
=> 3
=> 3
=> ERROR, apply: list expected: 5
=1=> (1 2)
=1=> ERROR, funcall: incorrect number of arguments
=2=> 3
=2=> ERROR, eval: incorrect number of arguments
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### constants_evaluate_to_themselves
<<< input
 nil
 t
(stream? stdout)
(list stdin stderr)
 lambda
(bound? 'lambda)
 eof
>>> merged
=> nil
=> t
=> t
=> (<channel:1> <channel:3>)
=> ERROR, eval: unbound symbol: lambda
=1=> nil
=1=> 
[VORAL top level]
=> 

### eof_typed_at_the_prompt_ends_the_session
<<< input
(print 'before)
 eof
(print 'never)
>>> merged
=> before
before
=> 

### redefining_a_builtin_sticks
<<< input
(def car cdr)
(car '(1 2))
>>> merged
=> car
=> (2)
=> 


### end_of_input_ends_the_session_when_eval_is_redefined
<<< input
(def eval car)
>>> merged
=> eval
=> ERROR, car: list expected: eof
=1=> 
[VORAL top level]
=> 
