local b = zv.new(zv.meta.QPushButton)
local l = zv.new(zv.meta.QLabel)
local n = 0
b:connect("clicked()", function()
  n = n + 1
  l:setText({})
end)
b:click()
b:click()
zv.print("clicks", n)
