target_link_libraries(${name} PRIVATE jss_workspace Qt6::Widgets)
