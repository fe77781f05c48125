-- An error object that is a table without __tostring.
local function fail()
  error({code = 7})
end
fail()
