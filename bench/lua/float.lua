-- The Mandelbrot set on a 240 x 240 grid, at most 50 steps a point; the sum of the step counts.
local step = 3.0 / 240.0
local total = 0
local y = 0
while y < 240 do
  local ci = y * step - 1.5
  local x = 0
  while x < 240 do
    local cr = x * step - 2.0
    local zr = 0.0
    local zi = 0.0
    local n = 0
    while n < 50 and zr * zr + zi * zi < 4.0 do
      local tr = zr * zr - zi * zi + cr
      zi = 2.0 * (zr * zi) + ci
      zr = tr
      n = n + 1
    end
    total = total + n
    x = x + 1
  end
  y = y + 1
end
print("result: " .. total)
