### vector_sizes
<<< input
(vector 0)
(vector -2)
(vector 2.0)
(vector 3)
(vector)
>>> merged
=> ERROR, vector: bad vector size: 0
=1=> ERROR, vector: bad vector size: -2
=2=> ERROR, vector: bad vector size: 2.000000
=3=> [nil nil nil]
=3=> ERROR, vector: incorrect number of arguments
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### vector_calls_index
<<< input
(setq v (vector 3))
(v 0)
(store (v 1) 'x)
(v 1)
(v)
(v 3)
(v -1)
(v 'a)
(v 0 0)
>>> merged
=> [nil nil nil]
=> nil
=> x
=> x
=> [nil x nil]
=> ERROR, eval: vector index out of range: 3
=1=> ERROR, eval: vector index out of range: -1
=2=> ERROR, eval: bad vector index: a
=3=> ERROR, eval: too many dimensions
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### two_dimensional_arrays
<<< input
(setq m (vector 2))
(store (m 0) (vector 3))
(store (m 1) (vector 3))
(store (m 1 2) 7)
(m 1 2)
(m 1)
(store (m 0 0 0) 1)
(store (m 5) 1)
(store (m) 1)
(store m 1)
(store (m 0))
(store ((vector 1) 0) 1)
(store (5 0) 1)
(store (m 'a) 1)
>>> merged
=> [nil nil]
=> [nil nil nil]
=> [nil nil nil]
=> 7
=> 7
=> [nil nil 7]
=> ERROR, store: too many dimensions
=1=> ERROR, store: index out of range: 5
=2=> ERROR, store: bad slot: (m)
=3=> ERROR, store: bad slot: m
=4=> ERROR, store: wrong number of args
=5=> 1
=5=> ERROR, store: bad slot: (5 0)
=6=> ERROR, store: bad index: a
=7=> nil
=6=> nil
=5=> nil
=4=> nil
=3=> nil
=2=> nil
=1=> 
[VORAL top level]
=> 

### funcall_apply_and_computed_vectors
<<< input
(setq v [a b c])
(funcall v 1)
(apply v '(2))
((vector 2) 1)
(vector? [1 2])
(vector? '(1 2))
>>> merged
=> [a b c]
=> b
=> c
=> nil
=> t
=> nil
=> 

### store_evaluates_index_before_value
<<< input
(setq v (vector 2))
(store (v (progn (print 'i) 0)) (progn (print 'x) 1))
 v
>>> merged
=> [nil nil]
=> i
x
1
=> [1 nil]
=> 

### vector_counts_beyond_memory_end_the_program_as_exhausted_memory
<<< input
(protect (vector 0))
(vector 2147483647)
(print 'not-reached)
>>> merged
=> ERROR, vector: bad vector size: 0
nil
=> FATAL ERROR: memory space exhausted
>>> status 1
