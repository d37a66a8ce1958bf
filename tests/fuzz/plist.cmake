# The plist reader, and the particle system fed with whatever it accepts.
runner_add_fuzz(plist SOURCES PlistFuzz.cpp LIBS engine)
