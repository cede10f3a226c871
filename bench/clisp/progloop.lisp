;; The loops sit in a function: CLISP expands a function's macros once, but a top-level
;; form's at every evaluation.
(defun run ()
  (prog ((i 0))
   again
     (cond ((< i 3000000) (setq i (+ i 1)) (go again)))
     (return i)))
(format t "result: ~D~%" (run))
