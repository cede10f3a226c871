(display "result: ") (display 1) (newline)
(exit)
