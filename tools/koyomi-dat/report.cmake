# SPDX-License-Identifier: GPL-2.0-or-later
# koyomi-dat report, and the chart library it puts in its page (web/charts/charts.cmake).
find_package(ZLIB REQUIRED)
include(${PROJECT_SOURCE_DIR}/web/charts/charts.cmake)
set(koyomi_report_assets
  uplot_js=${KOYOMI_UPLOT_JS}
  uplot_css=${KOYOMI_UPLOT_CSS}
  view_js=${PROJECT_SOURCE_DIR}/web/teacher/report-view.js
  view_css=${PROJECT_SOURCE_DIR}/web/teacher/report.css)
set(koyomi_report_asset_files)
foreach(pair IN LISTS koyomi_report_assets)
  string(REGEX REPLACE "^[a-z_]+=" "" file "${pair}")
  list(APPEND koyomi_report_asset_files ${file})
endforeach()
list(JOIN koyomi_report_assets "|" assets_arg)
set(assets_cpp ${CMAKE_BINARY_DIR}/generated/report_assets.cpp)
add_custom_command(
  OUTPUT ${assets_cpp}
  COMMAND ${CMAKE_COMMAND} "-DASSETS=${assets_arg}" -DOUT=${assets_cpp}
          -P ${PROJECT_SOURCE_DIR}/tools/koyomi-dat/embed_assets.cmake
  DEPENDS ${koyomi_report_asset_files} ${PROJECT_SOURCE_DIR}/tools/koyomi-dat/embed_assets.cmake
  COMMENT "Putting the report page's script and chart library in koyomi-dat"
  VERBATIM)
# The page with everything inside, for koyomi-dat and the report's bench.
add_library(koyomi_report_page STATIC tools/koyomi-dat/report_page.cpp ${assets_cpp})
target_include_directories(koyomi_report_page PUBLIC tools/koyomi-dat)
target_link_libraries(koyomi_report_page PUBLIC nlohmann_json::nlohmann_json)

target_sources(koyomi-dat PRIVATE
  tools/koyomi-dat/report_cmd.cpp
  tools/koyomi-dat/zip_read.cpp)
target_link_libraries(koyomi-dat PRIVATE koyomi_report koyomi_report_page ZLIB::ZLIB)

# A class with weeks of generated history, as a report page (bench/report.sh times it).
add_executable(koyomi_report_class bench/report_class.cpp)
target_include_directories(koyomi_report_class PRIVATE bench)
target_link_libraries(koyomi_report_class PRIVATE koyomi_report koyomi_report_page)
add_dependencies(koyomi_report_class chronology)

