# The HTTP client against an in-process server on a loopback port.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(engine_http_tests LABEL threaded
    SOURCES io/HttpClientTest.cpp
    LIBS engine PkgConfig::CPP_HTTPLIB)
