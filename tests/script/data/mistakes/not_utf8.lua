-- texts of the first screen
zv.print("ok")
zv.print("жпнд")
