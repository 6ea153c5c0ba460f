# The site's part of the class report: the teacher's report page, the learner's progress panel and
# the chart library they draw with, all served by the class server itself.
include(${PROJECT_SOURCE_DIR}/web/charts/charts.cmake)
add_dependencies(koyomi-wasm chart_library)
add_custom_command(TARGET koyomi-wasm POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/teacher ${site}/charts)
set(report_files progress.js teacher/report.html teacher/report.js teacher/report-view.js
                 teacher/report.css)
foreach(file IN LISTS report_files)
  add_custom_command(TARGET koyomi-wasm POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/${file} ${site}/${file})
endforeach()
add_custom_command(TARGET koyomi-wasm POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KOYOMI_UPLOT_JS} ${KOYOMI_UPLOT_CSS} ${site}/charts/)
