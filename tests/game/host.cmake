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

    # The project's own host classes, compiled against stand-ins of the Android classes they use; warnings are
    # errors, and Java 8 is what every Android build takes.
    set(project_java_dir ${PROJECT_SOURCE_DIR}/src/jni/java)
    set(project_classes ${CMAKE_CURRENT_BINARY_DIR}/project-host-classes)
    file(GLOB_RECURSE project_java_sources CONFIGURE_DEPENDS ${project_java_dir}/*.java
        ${CMAKE_CURRENT_SOURCE_DIR}/host/android-stubs/*.java)
    add_custom_command(OUTPUT ${project_classes}/org/runnergame/host/HostActivity.class
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${project_classes}
        COMMAND ${Java_JAVAC_EXECUTABLE} --release 8 -Xlint:all -Werror -encoding UTF-8 -d ${project_classes}
                ${project_java_sources}
        DEPENDS ${project_java_sources}
        COMMENT "Compiling the project's host classes against the Android stand-ins")
    add_custom_target(game_host_project_java DEPENDS ${project_classes}/org/runnergame/host/HostActivity.class)
    get_filename_component(javac_dir ${Java_JAVAC_EXECUTABLE} DIRECTORY)
    find_program(RUNNER_JAVAP javap HINTS ${javac_dir} REQUIRED)

    add_executable(game_jni_tests host/JniHostTest.cpp host/JavaHostCheckTest.cpp)
    # SDL is a shared library: the test's SDL (its dummy video driver, its events) is the one the bridge uses.
    pkg_check_modules(JNI_TEST_SDL2 REQUIRED IMPORTED_TARGET sdl2)
    target_link_libraries(game_jni_tests PRIVATE runner_bridge ${JAVA_JVM_LIBRARY} PkgConfig::JNI_TEST_SDL2
        GTest::gtest GTest::gtest_main)
    target_compile_definitions(game_jni_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
        JNI_TEST_CLASSES="${host_classes}" JNI_TEST_LIBRARY_DIR="$<TARGET_FILE_DIR:runner_bridge>"
        JAVA_HOST_CLASSES="${project_classes}" RUNNER_JAVAP="${RUNNER_JAVAP}")
    target_include_directories(game_jni_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    add_dependencies(game_jni_tests game_host_java game_host_project_java)
    # The JVM handles SIGSEGV itself and keeps memory of its own for the process's life.
    gtest_discover_tests(game_jni_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS unit ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:detect_leaks=0")
endif()
