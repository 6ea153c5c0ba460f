# SPDX-License-Identifier: GPL-2.0-or-later
# The chart library of the class report, uPlot, installed by npm from the committed lock file into
# the build tree, so that every build has exactly that version. Sets KOYOMI_UPLOT_JS and
# KOYOMI_UPLOT_CSS to its two files, which the command below makes.
find_program(KOYOMI_NPM npm)
if(NOT KOYOMI_NPM)
  message(FATAL_ERROR "npm is missing: install the Debian package npm")
endif()
set(KOYOMI_CHARTS_DIR ${CMAKE_BINARY_DIR}/charts)
set(KOYOMI_UPLOT_JS ${KOYOMI_CHARTS_DIR}/node_modules/uplot/dist/uPlot.iife.min.js)
set(KOYOMI_UPLOT_CSS ${KOYOMI_CHARTS_DIR}/node_modules/uplot/dist/uPlot.min.css)
file(MAKE_DIRECTORY ${KOYOMI_CHARTS_DIR})
add_custom_command(
  OUTPUT ${KOYOMI_UPLOT_JS} ${KOYOMI_UPLOT_CSS}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/charts/package.json
          ${PROJECT_SOURCE_DIR}/web/charts/package-lock.json ${KOYOMI_CHARTS_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${KOYOMI_CHARTS_DIR} ${KOYOMI_NPM} ci --prefer-offline --no-audit
          --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${KOYOMI_UPLOT_JS} ${KOYOMI_UPLOT_CSS}
  DEPENDS ${PROJECT_SOURCE_DIR}/web/charts/package-lock.json
  COMMENT "Installing the chart library from its lock file")
add_custom_target(chart_library DEPENDS ${KOYOMI_UPLOT_JS} ${KOYOMI_UPLOT_CSS})
