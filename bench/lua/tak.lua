local function tak(x, y, z)
  if y < x then
    return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
  else
    return z
  end
end
local i = 0
local r = 0
while i < 30 do
  r = r + tak(18, 12, 6)
  i = i + 1
end
print("result: " .. r)
