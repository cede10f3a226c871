; Two lists of a million elements live at once: more cells than the default storage holds, so
; the runner gives this workload a larger one through VORAL_HEAP.
(setq total 0)
(setq pass 0)
(while (< pass 3)
  (setq l nil)
  (setq i 0)
  (while (< i 1000000)
    (setq l (cons pass l))
    (setq i (+ i 1)))
  (setq total (+ total (length (reverse l))))
  (setq pass (+ pass 1)))
(progn (princ "result: ") (princ total) (terpri) nil)
(exit)
