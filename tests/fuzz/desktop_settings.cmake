# The desktop window's settings file (its place and size), which the user may edit or break.
runner_add_fuzz(desktop_settings SOURCES DesktopSettingsFuzz.cpp LIBS engine)
