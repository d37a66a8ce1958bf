# The save files and the language tables: the binary record reader on any bytes, through every load routine.
runner_add_fuzz(save_file SOURCES SaveFileFuzz.cpp LIBS runner_game)
