local sizes = {
  16, 24
  32
}
print(#sizes)
