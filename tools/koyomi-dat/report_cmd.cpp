// SPDX-License-Identifier: GPL-2.0-or-later
#include "report_cmd.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/editions.h"
#include "data/safe_file.h"
#include "pc98/fs.h"
#include "pc98/say.h"
#include "pc98/shared_files.h"
#include "pc98/sjis.h"
#include "report/report.h"
#include "report/report_json.h"
#include "report/tables.h"
#include "report_page.h"
#include "zip_read.h"

namespace fs = std::filesystem;

namespace {

// Builds the class report from learners' files, without a server. gather() loads each directory or
// zip into a Source held in memory; report_command() takes the first chronology among them as that
// of the class, or the shared one. learners_of() then turns each record file into a Learner, with
// counts moved to the order of the class chronology, and make_report() sums them up for the tables
// and the page. A source that fails is reported and left out, and the run goes on but ends with 1.
constexpr int64_t kMsPerMinute = 60'000;
constexpr size_t kHeaderWordMax = 64;

// The files of one learner directory or one zip.
struct Source {
  std::string label;
  std::vector<zip::File> files;  // modified: real UTC ms
  const zip::File* find(const std::string& name) const {
    // The sizes are compared first because std::equal reads as many characters of name as f.name
    // has. Case is ignored, the first match wins, and the pointer returned is into files, so it
    // holds only while that vector is unchanged.
    for (const zip::File& f : files)
      if (f.name.size() == name.size() &&
          std::equal(f.name.begin(), f.name.end(), name.begin(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return &f;
    return nullptr;
  }
};

// Only the name is lowered, so prefix and suffix must be given in lower case. At least one
// character has to stand between them: "REC1.REC" matches "rec" and ".rec", but "rec.rec" has 7
// characters, not more than 3 + 4, and does not.
bool lower_is(const std::string& name, const char* prefix, const char* suffix) {
  std::string s = name;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t p = std::strlen(prefix), q = std::strlen(suffix);
  return s.size() > p + q && s.compare(0, p, prefix) == 0 &&
         s.compare(s.size() - q, q, suffix) == 0;
}

bool is_zip_name(const fs::path& p) { return lower_is(p.filename().string(), "", ".zip"); }

bool holds_records(const fs::path& dir) {
  // With the error code, a directory that cannot be opened gives an empty loop and so counts as
  // one without records.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && lower_is(e.path().filename().string(), "rec", ".rec")) return true;
  return false;
}

int64_t mtime_ms(const fs::path& p) {
  std::error_code ec;
  auto t = fs::last_write_time(p, ec);
  if (ec) return 0;
  // The file clock may count from another epoch than 1970, so the time is converted before the
  // milliseconds are taken. 0 stands for a time that could not be read.
  auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
}

bool read_dir(const fs::path& dir, Source& s) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    zip::File f;
    f.name = e.path().filename().string();
    // A single file that cannot be read is left out without a message; only a failure to open the
    // directory makes the result false.
    if (!pc98::fs::read_file(e.path().string(), f.bytes)) continue;
    f.modified = mtime_ms(e.path());
    s.files.push_back(std::move(f));
  }
  return !ec;
}

// Zip times are turned into UTC by taking off the offset in minutes: 540 gives 540 * 60,000 =
// 32,400,000 ms, nine hours. A time of 0 means none and stays 0.
bool read_zip(const fs::path& file, int utc_offset, Source& s, std::string& error) {
  std::string bytes;
  if (!pc98::fs::read_file(file.string(), bytes)) {
    error = pc98::say("%s: cannot be read", file.string());
    return false;
  }
  if (!zip::read(bytes, s.files, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  // A zip's times are the school's clock, with no zone.
  for (zip::File& f : s.files)
    if (f.modified) f.modified -= utc_offset * kMsPerMinute;
  return true;
}

// Each argument: a zip, a learner directory, or a folder of them.
bool gather(const std::vector<std::string>& args, int utc_offset, std::vector<Source>& out) {
  // One bad argument sets this to false but does not stop the others.
  bool ok = true;
  auto one = [&](const fs::path& p) {
    Source s;
    s.label = p.string();
    std::string error;
    if (fs::is_directory(p) ? read_dir(p, s) : read_zip(p, utc_offset, s, error)) {
      out.push_back(std::move(s));
    } else {
      // read_dir() sets no error text, so an empty one is replaced by the general message.
      std::cerr << (error.empty() ? pc98::say("%s: cannot be read", p.string()) : error) << '\n';
      ok = false;
    }
  };
  for (const std::string& a : args) {
    fs::path p(a);
    if (!fs::exists(p)) {
      std::cerr << pc98::say("%s: cannot be read", a) << '\n';
      ok = false;
    } else if (!fs::is_directory(p) || holds_records(p)) {
      one(p);
    } else {
      // A folder without records of its own is searched one level down, for learner directories
      // and zips.
      std::vector<fs::path> inside;
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(p, ec))
        if ((e.is_directory() && holds_records(e.path())) ||
            (e.is_regular_file() && is_zip_name(e.path())))
          inside.push_back(e.path());
      // Directory order is unspecified; sorting keeps the learners' numbers the same from run to
      // run. An empty folder gets a message but does not count as a failure.
      std::sort(inside.begin(), inside.end());
      if (inside.empty()) std::cerr << pc98::say("%s: no learner's record in it", a) << '\n';
      for (const fs::path& q : inside) one(q);
    }
  }
  return ok;
}

// Words from the start of a record file. dat and results are names of other files, looked up in
// the same Source; name is still Shift-JIS.
struct Header {
  std::string name, dat, results[report::FORMAT_COUNT];
};

bool read_header(const std::string& bytes, Header& h) {
  // The words are read in file order and the first failure ends the chain. kind and title are read
  // only to get to the words behind them.
  std::istringstream in(bytes);
  std::string kind, title;
  return safe_file::read_word(in, h.name, kHeaderWordMax) &&
         safe_file::read_word(in, kind, kHeaderWordMax) &&
         safe_file::read_word(in, title, kHeaderWordMax) &&
         safe_file::read_word(in, h.dat, kHeaderWordMax) &&
         safe_file::read_word(in, h.results[0], kHeaderWordMax) &&
         safe_file::read_word(in, h.results[1], kHeaderWordMax) &&
         safe_file::read_word(in, h.results[2], kHeaderWordMax);
}

std::vector<int> ids_of(const report::Chronology& c) {
  std::vector<int> ids;
  for (const report::Item& i : c.items) ids.push_back(i.id);
  return ids;
}

// The learners of every source; counts of a learner on another edition of the chronology follow
// each item's id to the class chronology.
std::vector<report::Learner> learners_of(const std::vector<Source>& sources,
                                         const std::string& class_dat,
                                         const report::Chronology& c) {
  std::vector<report::Learner> out;
  const std::vector<int> class_ids = ids_of(c);
  for (const Source& s : sources) {
    std::vector<const zip::File*> headers;
    for (const zip::File& f : s.files)
      if (lower_is(f.name, "rec", ".rec")) headers.push_back(&f);
    // The pointers are into s.files, which does not change while they are used. Sorting by name
    // fixes the order in which numbers are given.
    std::sort(headers.begin(), headers.end(),
              [](const zip::File* a, const zip::File* b) { return a->name < b->name; });
    if (headers.empty()) std::cerr << pc98::say("%s: no learner's record in it", s.label) << '\n';
    for (const zip::File* hf : headers) {
      Header h;
      if (!read_header(hf->bytes, h)) {
        std::cerr << pc98::say("%s: %s cannot be read as a record", s.label, hf->name) << '\n';
        continue;
      }
      report::Learner l;
      // Numbers run on over all sources from 1; a record that could not be read uses none up.
      l.number = static_cast<int>(out.size()) + 1;
      l.name = pc98::to_utf8(h.name);
      l.last_activity = hf->modified;
      const zip::File* dat = s.find(h.dat);
      // A learner without a chronology file, or with the same bytes as the class, is taken to have
      // the class's ids, and the counts are then used unmoved.
      std::vector<int> own_ids =
          dat && dat->bytes != class_dat ? editions::item_ids(dat->bytes) : class_ids;
      for (int f = 0; f < report::FORMAT_COUNT; ++f) {
        const zip::File* r = s.find(h.results[f]);
        // A missing result file is no fault: that format keeps the initial value of l.now[f].
        if (!r) continue;
        // Equal id lists mean the same items in the same order, even if the texts of the two
        // editions differ. Otherwise the counts must be moved before read_result(), which is given
        // the number of items of the class chronology.
        std::string bytes =
            own_ids == class_ids ? r->bytes : editions::move_counts(r->bytes, own_ids, class_ids);
        l.now[f] = report::read_result(bytes, c.items.size());
        l.last_activity = std::max(l.last_activity, r->modified);
      }
      std::cerr << pc98::say("%s: %s: today's state only, no history", s.label, l.name) << '\n';
      out.push_back(std::move(l));
    }
  }
  return out;
}

std::string tsv_of(const report::Chronology& c, const report::ClassReport& r, bool all) {
  using report::Separator;
  // An empty line parts the tables. The table of the eras is added only with all, which the --tsv
  // file sets and stdout does not.
  std::string out = report::write_table(report::students_table(r), Separator::tab, false) + "\r\n" +
                    report::write_table(report::items_table(c, r), Separator::tab, false);
  if (all) out += "\r\n" + report::write_table(report::eras_table(c, r), Separator::tab, false);
  return out;
}

}  // namespace

std::string report_help() {
  return pc98::say(R"(
usage: koyomi-dat report [--html FILE] [--tsv FILE] [--clock SECONDS] DIR|ZIP...

report  the class report from the learners' own files: each DIR a learner directory (or a
        folder of them and of zips), each ZIP one that the browser edition exports. Per
        student the items in each class of the score chart per format; per item and per
        era the share of the students in 残念 and 合格. The chronology is the first one
        found, else the shipped one. Files hold only today's state: no history, so no
        days. Without --html or --tsv the tables go to stdout. --html writes one page
        with the charts that opens from the disk; --tsv the tables (UTF-8). --clock sets
        the time of the report (seconds since 1970).
)");
}

int report_command(int argc, char** argv, int first) {
  const char* html = nullptr;
  const char* tsv = nullptr;
  int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  std::vector<std::string> args;
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    // An option counts only with a value behind it; as the last argument it falls to the next test
    // and is refused like an unknown one.
    if ((a == "--html" || a == "--tsv" || a == "--clock") && i + 1 < argc) {
      const char* v = argv[++i];
      if (a == "--html")
        html = v;
      else if (a == "--tsv")
        tsv = v;
      else
        now = std::atoll(v) * 1000;
    } else if (a.rfind("--", 0) == 0) {
      // 2 tells main() to print the usage.
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return 2;

  // The same offset turns zip times into UTC and is handed to the report with its clock.
  const int offset = report::JAPAN_UTC_OFFSET_MINUTES;
  std::vector<Source> sources;
  bool ok = gather(args, offset, sources);
  std::string class_dat;
  for (const Source& s : sources)
    if (const zip::File* d = s.find("jnenpyo.dat")) {
      class_dat = d->bytes;
      break;
    }
  // Also taken when the file found in a source is empty. The shared file is read only in that case
  // or when no source has one.
  if (class_dat.empty() &&
      !pc98::fs::read_file(pc98::shared_files::path("jnenpyo.dat"), class_dat)) {
    std::cerr << pc98::say("%s: cannot be read", pc98::shared_files::path("jnenpyo.dat")) << '\n';
    return 1;
  }
  report::Chronology c;
  if (!report::read_chronology(class_dat, c)) {
    std::cerr << pc98::say("the chronology of the class cannot be read") << '\n';
    return 1;
  }
  std::vector<report::Learner> learners = learners_of(sources, class_dat, c);
  if (learners.empty()) {
    std::cerr << pc98::say("no learner's record found: nothing to report") << '\n';
    return 1;
  }
  report::ClassReport r = report::make_report(c, learners, {now, offset});

  // The file starts with the UTF-8 byte order mark, by which spreadsheets know the encoding; the
  // tables on stdout go without it.
  if (tsv && !pc98::fs::replace(tsv, "\xEF\xBB\xBF" + tsv_of(c, r, true))) {
    std::cerr << pc98::say("%s: cannot be written", tsv) << '\n';
    return 1;
  }
  // Written after the tables, so a failure here leaves a new --tsv file in place.
  if (html && !pc98::fs::replace(html, report_page(report::class_json(c, r)))) {
    std::cerr << pc98::say("%s: cannot be written", html) << '\n';
    return 1;
  }
  if (!html && !tsv) std::cout << tsv_of(c, r, false);
  // The report is complete for what could be read, but 1 still tells the caller that a source was
  // left out.
  return ok ? 0 : 1;
}
