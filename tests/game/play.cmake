# The real game played headless through its screens against the servers it starts itself (or a runner-server
# child); each run in a temporary data folder, screenshots under play-shots/ for review.
runner_add_test(game_play_tests LABEL e2e
    SOURCES play/FirstRunTest.cpp play/MenuPlayTest.cpp play/RacePlayTest.cpp play/WindowPlayTest.cpp
    play/PlaythroughTest.cpp
    LIBS engine)
target_compile_definitions(game_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_SERVER_BINARY="$<TARGET_FILE:runner-server>" RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
# The playthrough lays its shots out on a contact sheet with the pictures' own review tool, on the interpreter
# the pictures use (Debian's, where python3-pil is), also in a build that takes another build's pictures.
if(Python3_EXECUTABLE)
    set(RUNNER_TEST_PYTHON "${Python3_EXECUTABLE}")
elseif(EXISTS /usr/bin/python3)
    set(RUNNER_TEST_PYTHON /usr/bin/python3)
else()
    set(RUNNER_TEST_PYTHON python3)
endif()
target_compile_definitions(game_play_tests PRIVATE RUNNER_PYTHON="${RUNNER_TEST_PYTHON}"
    RUNNER_CONTACT_SHEET_TOOL="${PROJECT_SOURCE_DIR}/assets/tools/contact_sheet.py")
add_dependencies(game_play_tests runner runner-server)
# One run in a real window under a virtual X server, in the plain build only (X's own libraries are not
# sanitizer-clean).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND RUNNER_SANITIZE STREQUAL "")
    target_compile_definitions(game_play_tests PRIVATE RUNNER_XVFB_RUN="${XVFB_RUN}")
endif()
# The game through scripts/cluster (HAProxy with TLS, four server processes, PostgreSQL): once, in the plain pass
# of scripts/test, which is the one with PostgreSQL.
runner_add_test(game_cluster_play_tests LABEL postgres SOURCES play/ClusterPlayTest.cpp)
target_compile_definitions(game_cluster_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_SOURCE_DIR="${PROJECT_SOURCE_DIR}" RUNNER_BUILD_DIR="${PROJECT_BINARY_DIR}"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
add_dependencies(game_cluster_play_tests runner runner-server)
