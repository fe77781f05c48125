-- Run by the zvs_console smoke test: every library is open and zv prints.
local t = {}
for i = 1, 3 do t[#t + 1] = string.rep("x", i) end
zv.print(#t, table.concat(t, ","), math.floor(2.5))
for k, v in zv.each({"a"}) do zv.print(k, v) end
zv.print(zv.type(zv.print), coroutine.wrap(function() coroutine.yield("co") end)())
