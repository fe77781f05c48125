-- A plain uncaught error, two calls deep.
local function check(n)
  if n > 2 then
    error("too many pieces: " .. n)
  end
end
local function count(n) check(n) return n end
print("counting")
count(3)
print("not reached")
