// SPDX-License-Identifier: GPL-2.0-or-later
#include "report_page.h"

#include "report_assets.h"

namespace {

// JSON inside a <script> element: no "<" may close it early.
std::string script_safe(const std::string& json) {
  std::string out;
  for (char c : json) out += c == '<' ? std::string("\\u003c") : std::string(1, c);
  return out;
}

}  // namespace

std::string report_page(const nlohmann::json& report) {
  // The page is dated by the last entry of the progress days; the list must hold at least one, as
  // back() needs an element.
  std::string date = report["days"]["progress"].back().get<std::string>();
  // The order of the scripts matters: the chart library, then the view, then the data element, and
  // last the call that reads it.
  return std::string(
             "<!doctype html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<title>クラスの成績 ") +
         date + "</title>\n<style>\n" + report_assets::uplot_css + "\n" + report_assets::view_css +
         "\nbody { font-family: sans-serif; margin: 1em 2em; }\n</style>\n</head>\n<body>\n"
         "<h1>クラスの成績 (" +
         date + ")</h1>\n<div id=\"report\"></div>\n<script>\n" + report_assets::uplot_js +
         "\n</script>\n<script>\n" + report_assets::view_js +
         "\n</script>\n<script type=\"application/json\" id=\"report-data\">" +
         script_safe(report.dump()) +
         "</script>\n<script>\nkoyomiReport.render(document.getElementById('report'), "
         "JSON.parse(document.getElementById('report-data').textContent));\n</script>\n"
         "</body>\n</html>\n";
}
