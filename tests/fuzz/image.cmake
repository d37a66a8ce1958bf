# Picture bytes (PNG, JPG) decoded into plain pixels.
runner_add_fuzz(image SOURCES ImageFuzz.cpp LIBS engine)
