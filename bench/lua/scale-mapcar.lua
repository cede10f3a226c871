-- A list is a chain of two-slot tables {car, cdr}, ended by nil.
local function mapcar(f, l)
  local head = nil
  local last = nil
  while l do
    local cell = {f(l[1]), nil}
    if last then
      last[2] = cell
    else
      head = cell
    end
    last = cell
    l = l[2]
  end
  return head
end
local function length(l)
  local n = 0
  while l do
    n = n + 1
    l = l[2]
  end
  return n
end
local l = nil
local i = @N@ - 1
while i >= 0 do
  l = {i, l}
  i = i - 1
end
local m = nil
local pass = 0
while pass < @PASSES@ do
  m = nil
  m = mapcar(function(x) return x + 1 end, l)
  pass = pass + 1
end
print("result: " .. length(m))
