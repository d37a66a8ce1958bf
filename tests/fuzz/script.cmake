# The driver script parser reads files given on the command line.
runner_add_fuzz(script SOURCES ScriptFuzz.cpp LIBS engine)
