-- Prints, then makes a widget: without a display the run ends there.
print("before")
local label = zv.new(zv.meta.QLabel)
print("after", label)
