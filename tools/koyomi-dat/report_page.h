// SPDX-License-Identifier: GPL-2.0-or-later
// The class report as one HTML file that opens from the disk: the chart library, the page's
// script and the report's data all inside it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

std::string report_page(const nlohmann::json& report);
