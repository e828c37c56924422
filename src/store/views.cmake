add_library(marvolt_views STATIC
  views/roll_down_menu.cpp
  views/item_list.cpp
  views/item_list_model.cpp
  views/item_icons.cpp
  views/link_views.cpp)
target_include_directories(marvolt_views PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(marvolt_views PUBLIC marvolt_store Qt6::Widgets PRIVATE marvolt_warnings)
