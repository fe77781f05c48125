local w
zv.print("before")
w:show()
