local machine = {}
print(machine.name.first)
