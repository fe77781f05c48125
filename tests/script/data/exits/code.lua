zv.print("before")
os.exit(3)
zv.print("after")
