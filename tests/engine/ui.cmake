runner_add_test(engine_ui_tests LABEL unit
    SOURCES
        ui/ListViewTest.cpp
        ui/PageViewTest.cpp
    LIBS engine)
target_include_directories(engine_ui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
