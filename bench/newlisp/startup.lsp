(println "result: " 1)
(exit)
