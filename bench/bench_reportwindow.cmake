target_link_libraries(${name} PRIVATE jss_workspace jss_report_ui Qt6::Widgets Qt6::Test SQLite::SQLite3)
target_compile_definitions(${name} PRIVATE JSS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
