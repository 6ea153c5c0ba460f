// SPDX-License-Identifier: GPL-2.0-or-later
// The report as JSON: what the class report page and the learner's panel draw, and what the
// server answers. Counts, not shares: the page divides as the tables do.
#pragma once

#include <nlohmann/json.hpp>

#include "report/report.h"

namespace report {

// The whole class: students, items (the most missed first), eras, the days.
nlohmann::json class_json(const Chronology& c, const ClassReport& r);
// One learner's own progress: the days, 合格 items per day per format, the events missed most.
nlohmann::json learner_json(const Chronology& c, const ClassReport& r, const StudentRow& s);

}  // namespace report
