# The audio engine: its requests through the recording backend, and the SDL2_mixer backend on SDL's dummy
# audio driver with the game's own sound files.
runner_add_test(engine_audio_tests LABEL unit
    SOURCES
        platform/AudioEngineTest.cpp
        platform/AudioMixerBackendTest.cpp
    LIBS engine)
target_compile_definitions(engine_audio_tests PRIVATE AUDIO_TEST_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
if(TARGET resources_sounds)
    add_dependencies(engine_audio_tests resources_sounds)
endif()

# A card-less machine's one line about sound, in a fresh process so nothing opened ALSA before.
runner_add_test(engine_audio_device_tests LABEL unit
    SOURCES platform/AudioNoDeviceTest.cpp
    LIBS engine)
