-- A list is a chain of two-slot tables {car, cdr}, ended by nil.
local function length(l)
  local n = 0
  while l do
    n = n + 1
    l = l[2]
  end
  return n
end
local function reverse(l)
  local r = nil
  while l do
    r = {l[1], r}
    l = l[2]
  end
  return r
end
local total = 0
local pass = 0
while pass < @PASSES@ do
  local l = nil
  local i = 0
  while i < @N@ do
    l = {i, l}
    i = i + 1
  end
  total = total + length(reverse(l))
  pass = pass + 1
end
print("result: " .. total)
