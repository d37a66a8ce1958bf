# What clients send the race server: the frame splitter and the message decoder, whatever the bytes.
runner_add_fuzz(race_server_frames SOURCES RaceServerFramesFuzz.cpp LIBS runner_server_core)
