-- goto jumps back to a label, as go does.
local i = 0
::loop::
if i < 3000000 then
  i = i + 1
  goto loop
end
print("result: " .. i)
