local hits = 0
local i = 0
while i < 500000 do
  local s = "abc" .. "defgh"
  local u = string.sub(s, 3, 6)
  if u == "cdef" then
    hits = hits + 1
  end
  i = i + 1
end
print("result: " .. hits)
