// SPDX-License-Identifier: GPL-2.0-or-later
// The class report for its teacher (JSON, and each table as CSV or TSV) and a learner's own
// progress.
#include <functional>
#include <memory>
#include <string>

#include "report/report_json.h"
#include "report/tables.h"
#include "server/api_internal.h"
#include "server/clock.h"
#include "server/report_history.h"

namespace server::api {

namespace {

struct ClassOfTeacher {
  int64_t id = 0;
  std::string code, name;
};

// The class of the path when it is the session's teacher's, under the rules of every class path.
std::optional<ClassOfTeacher> teachers_class(Db& db, const Ctx& c, Response& refuse) {
  auto t = active_teacher(db, c, refuse);
  if (!t) return std::nullopt;
  Rows r = db.query("SELECT id, code, name FROM classes WHERE code = ? AND teacher_id = ?",
                    {normal_code(c.parts[1]), t->id});
  if (r.empty()) {
    refuse = error_response(404, "no_class", "そのクラスはありません。");
    return std::nullopt;
  }
  return ClassOfTeacher{r[0].i(0), r[0].s(1), r[0].s(2)};
}

struct Made {
  report::Chronology chronology;
  report::ClassReport report;
};

Response no_chronology() {
  return error_response(500, "no_chronology", "クラスの年表が読めません。");
}

// Reads what the report needs in the transaction and works out the figures outside it, so that
// the report of a class holds no lock while it is made. only: one student's.
Outcome deferred(Db& db, int64_t class_id, const Shipped& shipped, int64_t only,
                 std::function<Response(const Made&)> answer) {
  auto m = std::make_shared<Made>();
  if (!report::read_chronology(class_chronology(db, class_id, shipped).bytes, m->chronology))
    return no_chronology();
  auto learners = std::make_shared<std::vector<report::Learner>>(
      class_learners(db, class_id, m->chronology.items.size(), only));
  auto response = std::make_shared<Response>();
  Outcome out;
  out.work = [m, learners, response, answer, now = now_ms()] {
    m->report = report::make_report(m->chronology, *learners, {now});
    *response = answer(*m);
  };
  out.then = [response](Db&) -> Outcome { return *response; };
  return out;
}

}  // namespace

Outcome class_report(Db& db, const Ctx& c) {
  Response refuse;
  auto cls = teachers_class(db, c, refuse);
  if (!cls) return refuse;
  return deferred(db, cls->id, c.config.shipped, 0, [cls = *cls](const Made& m) {
    json j = report::class_json(m.chronology, m.report);
    j["class"] = {{"code", cls.code}, {"name", cls.name}};
    return json_response(200, j);
  });
}

// .../report/TABLE.csv or TABLE.tsv: students, items, eras or progress.
Outcome class_report_table(Db& db, const Ctx& c) {
  Response refuse;
  auto cls = teachers_class(db, c, refuse);
  if (!cls) return refuse;
  const std::string& file = c.parts[3];
  size_t dot = file.rfind('.');
  std::string table = file.substr(0, dot), ext = dot == std::string::npos ? "" : file.substr(dot);
  if ((ext != ".csv" && ext != ".tsv") ||
      (table != "students" && table != "items" && table != "eras" && table != "progress"))
    return error_response(404, "not_found", "見つかりません。");
  std::string code = cls->code;
  return deferred(db, cls->id, c.config.shipped, 0, [code, table, ext](const Made& m) {
    report::Table t = table == "students" ? report::students_table(m.report)
                      : table == "items"  ? report::items_table(m.chronology, m.report)
                      : table == "eras"   ? report::eras_table(m.chronology, m.report)
                                          : report::progress_table(m.report);
    bool csv = ext == ".csv";
    Response r;
    r.content_type = csv ? "text/csv; charset=utf-8" : "text/tab-separated-values; charset=utf-8";
    r.body = report::write_table(t, csv ? report::Separator::comma : report::Separator::tab, true);
    r.headers.emplace_back("Content-Disposition",
                           "attachment; filename=\"" + code + "-" + table + ext + "\"");
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
  });
}

Outcome my_progress(Db& db, const Ctx& c) {
  auto s = student_session(db, c, c.config.shipped);
  if (!s) return no_session();
  return deferred(db, s->class_id, c.config.shipped, s->id, [](const Made& m) {
    if (m.report.rows.empty()) return no_session();
    return json_response(200, report::learner_json(m.chronology, m.report, m.report.rows[0]));
  });
}

}  // namespace server::api
