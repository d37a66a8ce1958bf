# Training and the store.
target_sources(server_tests PRIVATE TrainingTest.cpp StoreTest.cpp)
