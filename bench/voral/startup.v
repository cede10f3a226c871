(progn (princ "result: ") (princ 1) (terpri) nil)
(exit)
