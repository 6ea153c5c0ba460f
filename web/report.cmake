# SPDX-License-Identifier: GPL-2.0-or-later
# The chart library of the class report's pages (the teacher's report, the learner's progress
# panel), served by the class server itself; the pages are in the site's page list.
include(${PROJECT_SOURCE_DIR}/web/charts/charts.cmake)
add_dependencies(koyomi-wasm chart_library)
add_custom_command(TARGET koyomi-wasm POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/charts)
add_custom_command(TARGET koyomi-wasm POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KOYOMI_UPLOT_JS} ${KOYOMI_UPLOT_CSS} ${site}/charts/)
