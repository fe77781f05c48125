zv.print("[string \"\"]:2 stays as printed")
pirnt()
