(define (fib n)
  (if (< n 2)
      n
      (+ (fib (- n 1)) (fib (- n 2)))))
(display "result: ") (display (fib 27)) (newline)
(exit)
