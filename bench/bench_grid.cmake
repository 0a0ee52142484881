target_link_libraries(${name} PRIVATE jss_services_ui Qt6::Widgets)
