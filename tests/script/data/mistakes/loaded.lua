local f = load("local l = zv.new(zv.meta.QLabel)\nl:setText({})")
f()
