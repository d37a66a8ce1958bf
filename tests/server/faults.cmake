# Storage that fails in the middle of a request: the request is refused whole and keeps nothing.
target_sources(server_tests PRIVATE StoreFaultTest.cpp)
