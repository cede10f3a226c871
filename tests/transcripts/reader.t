### lines_without_brackets_are_wrapped_and_echoed
<<< input
car '(a b)
(car '(a b))
 car
>>> merged
=> ==> (car '(a b))
a
=> a
=> ERROR, eval: unbound symbol: car
=1=> 
[VORAL top level]
=> 

### read_from_the_console_wraps_the_answer
<<< input
(read)
abc
(read)
 abc
>>> merged
=> ==> (abc)
(abc)
=> abc
=> 

### a_carriage_return_alone_reads_as_nil
<<< input

(print 'x)
>>> merged
=> ==> ()
nil
=> x
x
=> 

### script_style_definition_on_one_line
<<< input
def f (lambda (x) (car x))
f '(1 2)
>>> merged
=> ==> (def f (lambda (x) (car x)))
f
=> ==> (f '(1 2))
1
=> 

### strings_with_escapes_and_continuation
<<< input
(prin1 "a\tb")
(prin1 "a\"b\\c")
(prin1 "first\
 second")
(prin1 "broken
>>> merged
=> "a	b""a	b"
=> "a"b\c""a"b\c"
=> "first
 second""first
 second"
=> ERROR, read: broken string: "broken"
=1=> 
[VORAL top level]
=> 

### quoted_symbols_keep_their_bars
<<< input
(prin1 '|a b|)
(princ '|a b|)
(prin1 '|a\|b|)
(eq '|x| 'x)
(prin1 '|a b
>>> merged
=> |a b||a b|
=> a b|a b|
=> |a|b||a|b|
=> nil
=> ERROR, read: broken atom: "|a b|"
=1=> 
[VORAL top level]
=> 

### numbers
<<< input
(list 12 12. 12.0 -.5 +. -. +5)
(list '1.2.3 '+ '- '1e5)
(list 4294967297 2147483648 -2147483649)
(list 1.25 -0.125)
(list 0.9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999 -2.9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999)
>>> merged
=> (12 12.000000 12.000000 -0.500000 0.000000 -0.000000 5)
=> (1.2.3 + - 1e5)
=> (1 -2147483648 2147483647)
=> (1.250000 -0.125000)
=> (1.000000 -3.000000)
=> 

### dotted_pairs_and_dot_errors
<<< input
 '(a . b)
 '(a b . c)
 '(a . b c)
>>> merged
=> (a . b)
=> (a b . c)
=> ERROR, read: dot notation error
=1=> ERROR, eval: unbound symbol: c
=2=> ERROR, read: unexpected ')'
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### stray_closers_and_dots
<<< input
(. a)
)
]
}
>>> merged
=> ERROR, read: unexpected '.'
=1=> ERROR, eval: unbound symbol: a
=2=> ERROR, read: unexpected ')'
=3=> ERROR, read: unexpected ')'
=4=> ERROR, read: unexpected ']'
=5=> ERROR, read: unexpected '}'
=6=> nil
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### braces_pair_up
<<< input
 '{a b}
 '{a (b) c}
 '{a b)
 '(a b}
>>> merged
=> (a b)
=> (a (b) c)
=> ERROR, read: { ... ) is not allowed
=1=> ERROR, read: unexpected ')'
=2=> ERROR, read: ( ... } is not allowed
=3=> ERROR, read: unexpected '}'
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### vector_literals
<<< input
 '[a (b) "c"]
(vector? [1])
[]
>>> merged
=> [a (b) "c"]
=> t
=> ERROR, read: vector has no element
=1=> ERROR, read: unexpected ']'
=2=> nil
=1=> 
[VORAL top level]
=> 

### quote_and_backquote
<<< input
 ''x
 `(x ,y)
(setq y 5 c '(7 8))
 `(a ,y ,@c d)
 `(a @c)
 `,y
 ,x
 '@x
>>> merged
=> 'x
=> ERROR, eval: unbound symbol: y
=1=> (7 8)
=1=> (a 5 7 8 d)
=1=> (a 7 8)
=1=> 5
=1=> ERROR, read: ',' outside a back-quoted s-expresion
=2=> ERROR, eval: unbound symbol: x
=3=> ERROR, read: '@' outside a back-quoted s-expression
=4=> ERROR, eval: unbound symbol: x
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### read_time_evaluation
<<< input
 '(a !(+ 1 2) b)
!223021302b2829
!67202167202473796c62
>>> merged
=> (a 3 b)
=> 3
=> ==> (list 'a 'b)
(a b)
=> 

### comments_are_skipped
<<< input
; a comment line
# another comment line
(+ 1 ; trailing comment
 2)
(+ 1 # another
 3)
>>> merged
=> 3
=> 4
=> 

### long_lines
<<< input
(setq s "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")
(strlen s)
(+ 1 11111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111)
(+ 1 2)
>>> merged
=> "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
=> 1013
=> ERROR, read: line too long: "(+ 1 11111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111"
=1=> 3
=1=> 
[VORAL top level]
=> 

### shift_jis_lead_byte_takes_the_next_byte
<<< input
(strlen "ƒ"")
>>> merged
=> 2
=> 

### deep_nesting_is_a_read_error
<<< file deep.txt
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((
<<< input
(setq ch (fopen "deep.txt" "r"))
(protect (read ch))
(+ 1 2)
>>> merged
=> <channel:5>
=> ERROR, read: nesting too deep
nil
=> 3
=> 

