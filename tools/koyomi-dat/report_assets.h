// SPDX-License-Identifier: GPL-2.0-or-later
// The chart library and the report page's own script and style, put in the program by the
// build (embed_assets.cmake) from web/teacher/ and the chart library the lock file installs.
#pragma once

namespace report_assets {
extern const char uplot_js[];
extern const char uplot_css[];
extern const char view_js[];
extern const char view_css[];
}  // namespace report_assets
