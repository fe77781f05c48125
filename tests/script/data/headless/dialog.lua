-- Prints, then asks for a file: without a display the run ends there.
print("before")
local name = zv.dialog.get_open_filename("Open", ".", "*.lua")
print("after", name)
