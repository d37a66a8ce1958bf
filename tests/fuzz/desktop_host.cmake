# The desktop host's own files read back: the pending notifications.
runner_add_fuzz(desktop_host SOURCES DesktopHostFuzz.cpp LIBS runner_game)
