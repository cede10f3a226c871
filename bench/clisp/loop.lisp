;; The loops sit in a function: CLISP expands a function's macros once, but a top-level
;; form's at every evaluation.
(defvar *i* 0)
(defun run ()
  (loop while (< *i* 3000000)
        do (setq *i* (+ *i* 1))))
(run)
(format t "result: ~D~%" *i*)
