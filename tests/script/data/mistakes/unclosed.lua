local a = 1
if a then
  zv.print(a)
