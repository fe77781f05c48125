local l = zv.new(zv.meta.QLabel)
l:setText("ok")
l:setText()
