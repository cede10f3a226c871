; No go here: until jumps back to its test, the nearest to a jump back to a label.
(setq i 0)
(until (>= i 3000000)
  (setq i (+ i 1)))
(println "result: " i)
(exit)
