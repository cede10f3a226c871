-- A list is a chain of two-slot tables {car, cdr}, ended by nil.
local function assoc(key, alist)
  while alist do
    local pair = alist[1]
    if pair[1] == key then
      return pair
    end
    alist = alist[2]
  end
  return nil
end
local alist = nil
local k = @N@ - 1
while k >= 0 do
  alist = {{k, k}, alist}
  k = k - 1
end
local key = @N@ - 1
local total = 0
local pass = 0
while pass < @PASSES@ do
  total = total + assoc(key, alist)[2]
  pass = pass + 1
end
print("result: " .. total)
