# The race connection's frame reader and payload decoders on any byte stream.
runner_add_fuzz(race_frames SOURCES RaceFramesFuzz.cpp LIBS runner_game)
