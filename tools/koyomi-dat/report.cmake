# koyomi-dat report, and the chart library it puts in its page: uPlot, installed by npm from the
# committed lock file (web/charts/) into the build tree, so the build has exactly that version.
find_package(ZLIB REQUIRED)
find_program(KOYOMI_NPM npm)
if(NOT KOYOMI_NPM)
  message(FATAL_ERROR "npm is missing: install the Debian package npm")
endif()
set(KOYOMI_CHARTS_DIR ${CMAKE_BINARY_DIR}/charts)
set(KOYOMI_UPLOT_DIR ${KOYOMI_CHARTS_DIR}/node_modules/uplot/dist)
add_custom_command(
  OUTPUT ${KOYOMI_UPLOT_DIR}/uPlot.iife.min.js ${KOYOMI_UPLOT_DIR}/uPlot.min.css
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KOYOMI_CHARTS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/charts/package.json
          ${PROJECT_SOURCE_DIR}/web/charts/package-lock.json ${KOYOMI_CHARTS_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${KOYOMI_CHARTS_DIR} ${KOYOMI_NPM} ci --prefer-offline --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${KOYOMI_UPLOT_DIR}/uPlot.iife.min.js ${KOYOMI_UPLOT_DIR}/uPlot.min.css
  DEPENDS ${PROJECT_SOURCE_DIR}/web/charts/package-lock.json
  COMMENT "Installing the chart library from its lock file")
set(koyomi_report_assets
  uplot_js=${KOYOMI_UPLOT_DIR}/uPlot.iife.min.js
  uplot_css=${KOYOMI_UPLOT_DIR}/uPlot.min.css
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
target_link_libraries(koyomi_report_class PRIVATE koyomi_report koyomi_report_page)
add_dependencies(koyomi_report_class chronology)
