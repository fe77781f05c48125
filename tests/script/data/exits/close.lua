os.exit(5, true)
