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
local k = 199
while k >= 0 do
  alist = {{k, k}, alist}
  k = k - 1
end
local total = 0
local i = 0
local key = 0
while i < 1000000 do
  total = total + assoc(key, alist)[2]
  key = key + 1
  if key == 200 then
    key = 0
  end
  i = i + 1
end
print("result: " .. total)
