; No go here: a named let is the label and its tail call the jump.
(define i 0)
(let loop ()
  (if (< i 3000000)
      (begin (set! i (+ i 1)) (loop))))
(display "result: ") (display i) (newline)
(quit)
