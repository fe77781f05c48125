coroutine.wrap(function() os.exit(7) end)()
zv.print("after")
