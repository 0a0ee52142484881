target_link_libraries(${name} PRIVATE jss_report_ui)
target_compile_definitions(${name} PRIVATE JSS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
