;; The loops sit in a function: CLISP expands a function's macros once, but a top-level
;; form's at every evaluation.
(defun tak (x y z)
  (if (< y x)
      (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y))
      z))
(defvar *i* 0)
(defvar *r* 0)
(defun run ()
  (loop while (< *i* 30)
        do (setq *r* (+ *r* (tak 18 12 6)))
           (setq *i* (+ *i* 1))))
(run)
(format t "result: ~D~%" *r*)
