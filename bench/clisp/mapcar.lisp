;; The loops sit in a function: CLISP expands a function's macros once, but a top-level
;; form's at every evaluation.
(defvar *l* nil)
(defvar *i* 999)
(defvar *pass* 0)
(defvar *m* nil)
(defvar *total* 0)
(defun run ()
  (loop while (>= *i* 0)
        do (setq *l* (cons *i* *l*))
           (setq *i* (- *i* 1)))
  (loop while (< *pass* 3000)
        do (setq *m* (mapcar (lambda (x) (+ x 1)) *l*))
           (setq *pass* (+ *pass* 1)))
  (loop while *m*
        do (setq *total* (+ *total* (car *m*)))
           (setq *m* (cdr *m*))))
(run)
(format t "result: ~D~%" *total*)
