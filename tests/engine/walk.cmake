# Drawing a frame allocates nothing once the first frames are drawn (its own program: it counts every
# operator new of the process).
runner_add_test(engine_walk_tests LABEL unit
    SOURCES scene/WalkAllocationTest.cpp
    LIBS engine)
target_compile_definitions(engine_walk_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(engine_walk_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(engine_walk_tests runner_resources)
