# Answers of the API server: the client's parse, check and merge on any bytes.
runner_add_fuzz(api_response SOURCES ApiResponseFuzz.cpp LIBS runner_game)
target_compile_definitions(fuzz_api_response PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
add_dependencies(fuzz_api_response runner_resources)
