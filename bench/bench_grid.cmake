target_link_libraries(${name} PRIVATE jss_platform_ui Qt6::Widgets)
