-- What a script gets of the command line.
print(#arg, arg[0], arg[1], arg[2], arg[3], arg[4])
print(select("#", ...), ...)
print(type(arg[-1]), arg[-2])
