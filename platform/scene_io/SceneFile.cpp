// scene files
