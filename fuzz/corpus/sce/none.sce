no sections here
