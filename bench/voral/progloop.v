(setq r
  (prog ((i 0))
   loop
    (cond ((< i 3000000) (setq i (+ i 1)) (go loop)))
    (return i)))
(progn (princ "result: ") (princ r) (terpri) nil)
(exit)
