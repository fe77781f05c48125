-- An error object with __tostring: shown through it, without a traceback.
local DiskFull = setmetatable({}, {__tostring = function() return "disk full on /Work" end})
print("saving")
error(DiskFull)
