local Panel = zv.registerMeta({ name = "Panel", super = zv.meta.QWidget, creator = function()
  local w = zv.new(zv.meta.QLabel)
  w:setTitel("x")
  return w
end })
local p = zv.new(Panel)
