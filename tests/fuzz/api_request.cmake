# Request bodies of the reference API server: parsed, checked and answered, whatever their bytes.
runner_add_fuzz(api_request SOURCES ApiRequestFuzz.cpp LIBS runner_server_core)
target_compile_definitions(fuzz_api_request PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
add_dependencies(fuzz_api_request runner_resources)
