# The atlas index reader (atlas/index.txt of the resources).
runner_add_fuzz(atlas_index SOURCES AtlasIndexFuzz.cpp LIBS engine)
