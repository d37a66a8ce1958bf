# Drawing nodes on the offscreen renderer, files and pictures.
runner_add_test(engine_drawing_tests LABEL unit
    SOURCES scene/DrawingTest.cpp scene/RedrawTest.cpp scene/CullingTest.cpp scene/AtlasTest.cpp scene/TextureCacheTest.cpp io/FileUtilsTest.cpp
    LIBS engine)
target_compile_definitions(engine_drawing_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
add_dependencies(engine_drawing_tests runner_resources)
