;; The loops sit in a function: CLISP expands a function's macros once, but a top-level
;; form's at every evaluation.
(defvar *hits* 0)
(defvar *i* 0)
(defvar *s* "")
(defvar *u* "")
(defun run ()
  (loop while (< *i* 500000)
        do (setq *s* (concatenate 'string "abc" "defgh"))
           (setq *u* (subseq *s* 2 6))
           (when (string= *u* "cdef") (setq *hits* (+ *hits* 1)))
           (setq *i* (+ *i* 1))))
(run)
(format t "result: ~D~%" *hits*)
