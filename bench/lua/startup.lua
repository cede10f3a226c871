print("result: " .. 1)
