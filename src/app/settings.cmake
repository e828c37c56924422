# The settings file (Qt-free): included from src/app/CMakeLists.txt.
add_library(marvolt_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_text.cpp)
target_include_directories(marvolt_settings PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(marvolt_settings PUBLIC marvolt_text PRIVATE marvolt_warnings)
