# Wearing, taking off, buying and levelling up equipment.
target_sources(server_tests PRIVATE EquipmentTest.cpp)
