# The plist reader and the particle system. They read the built particle files of the resource tree.
runner_add_test(engine_particle_tests LABEL unit
    SOURCES
        io/PropertyListTest.cpp
        scene/ParticleSystemTest.cpp
    LIBS engine)
target_compile_definitions(engine_particle_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
add_dependencies(engine_particle_tests runner_resources)
