(format t "result: ~D~%" 1)
