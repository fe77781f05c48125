print("done")
os.exit(3)
