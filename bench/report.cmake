# SPDX-License-Identifier: GPL-2.0-or-later
# The report's query on a school of generated classes, on SQLite or PostgreSQL (bench/report.sh).
add_executable(koyomi_report_school bench/report_school.cpp)
target_include_directories(koyomi_report_school PRIVATE bench)
target_link_libraries(koyomi_report_school PRIVATE koyomi_server)
add_dependencies(koyomi_report_school chronology)
