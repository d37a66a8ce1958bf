# The host bridge: the desktop host, and the JNI host against a real JVM.
runner_add_test(game_host_tests LABEL unit
    SOURCES host/DesktopHostTest.cpp
    LIBS runner_game)
target_compile_definitions(game_host_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_host_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# Only where the bridge library is built (a JDK was found). The program links the bridge library, not the
# game's static library, so the game the JVM calls into and the game the test reads are the same one.
if(TARGET runner_bridge)
    set(host_java_dir ${CMAKE_CURRENT_SOURCE_DIR}/host/java)
    set(host_classes ${CMAKE_CURRENT_BINARY_DIR}/host-classes)
    set(host_java_sources
        ${host_java_dir}/org/runnergame/host/HostActivity.java
        ${host_java_dir}/org/runnergame/host/EmptyHost.java
        ${host_java_dir}/org/runnergame/engine/EngineActivity.java)
    add_custom_command(OUTPUT ${host_classes}/org/runnergame/host/HostActivity.class
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${host_classes}
        COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -d ${host_classes} ${host_java_sources}
        DEPENDS ${host_java_sources}
        COMMENT "Compiling the test host classes")
    add_custom_target(game_host_java DEPENDS ${host_classes}/org/runnergame/host/HostActivity.class)

    add_executable(game_jni_tests host/JniHostTest.cpp)
    # SDL is a shared library: the test's SDL (its dummy video driver, its events) is the one the bridge uses.
    pkg_check_modules(JNI_TEST_SDL2 REQUIRED IMPORTED_TARGET sdl2)
    target_link_libraries(game_jni_tests PRIVATE runner_bridge ${JAVA_JVM_LIBRARY} PkgConfig::JNI_TEST_SDL2
        GTest::gtest GTest::gtest_main)
    target_compile_definitions(game_jni_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
        JNI_TEST_CLASSES="${host_classes}" JNI_TEST_LIBRARY_DIR="$<TARGET_FILE_DIR:runner_bridge>")
    target_include_directories(game_jni_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    add_dependencies(game_jni_tests game_host_java)
    # The JVM handles SIGSEGV itself and keeps memory of its own for the process's life.
    gtest_discover_tests(game_jni_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS unit ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:detect_leaks=0")
endif()
