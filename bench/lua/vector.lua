-- Lua arrays count from 1: element i of the other languages' vectors is v[i + 1].
local v = {}
local total = 0
local pass = 0
while pass < 300 do
  local i = 0
  while i < 10000 do
    v[i + 1] = i
    i = i + 1
  end
  total = 0
  i = 0
  while i < 10000 do
    total = total + v[i + 1]
    i = i + 1
  end
  pass = pass + 1
end
print("result: " .. total)
