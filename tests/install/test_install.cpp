// SPDX-License-Identifier: GPL-2.0-or-later
// The tree that `cmake --install` lays out under a fresh prefix, checked as a desktop and a
// packager would check it, and the installed program started from elsewhere as a learner would.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/language.h"
#include "support/png.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::shell;
using test_support::TempDir;

const std::string kAppId = "io.github.koyomi.Koyomi";

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool on_path(const std::string& tool) {
  return shell("command -v " + tool + " >/dev/null 2>&1") == 0;
}

// Every test installs into a prefix of its own, as a user would: cmake --install BUILD --prefix P.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.path().empty());
    ASSERT_EQ(shell("'" KOYOMI_CMAKE "' --install '" KOYOMI_BINARY_DIR "' --prefix '" +
                    prefix.string() + "' >'" + (root / "install.log") + "' 2>&1"),
              0)
        << read_file(root / "install.log");
  }

  TempDir root;
  fs::path prefix = root / "prefix";
};

TEST_F(Installed, TreeHoldsTheProgramItsFilesAndWhatTheDesktopNeeds) {
  for (const char* exe : {"bin/koyomi", "bin/koyomi-dat", "bin/koyomi-server"}) {
    fs::perms p = fs::status(prefix / exe).permissions();
    EXPECT_NE(p & fs::perms::others_exec, fs::perms::none) << exe;
  }
  // The run-time files as the build made them.
  for (const char* name : {"jnenpyo.dat", "glyphs.bin", "cp932.bin"}) {
    std::string built = read_file(fs::path(KOYOMI_BINARY_DIR) / "share/koyomi" / name);
    EXPECT_FALSE(built.empty()) << name;
    EXPECT_EQ(read_file(prefix / "share/koyomi" / name), built) << name;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    std::string s = std::to_string(size);
    test_support::Png icon = test_support::read_png(
        prefix / ("share/icons/hicolor/" + s + "x" + s + "/apps/koyomi.png"));
    EXPECT_TRUE(icon.ok) << size;
    EXPECT_EQ(icon.width, static_cast<unsigned>(size));
    EXPECT_EQ(icon.height, static_cast<unsigned>(size));
  }
  for (const char* page :
       {"share/man/man1/koyomi.1", "share/man/man1/koyomi-dat.1", "share/man/ja/man1/koyomi.1",
        "share/man/ja/man1/koyomi-dat.1", "share/locale/ja/LC_MESSAGES/koyomi.mo",
        "share/doc/koyomi/guide-ja.md", "share/doc/koyomi/jnenpyo.tsv",
        "share/doc/koyomi/screens/menu.png", "share/koyomi/window-icon.rgb",
        "share/man/man1/koyomi-server.1", "share/man/ja/man1/koyomi-server.1",
        "lib/systemd/system/koyomi-server.service"})
    EXPECT_TRUE(fs::is_regular_file(prefix / page)) << page;
  // A Debian build leaves these two to debhelper.
  if (KOYOMI_PACKAGE_DOCS) {
    for (const char* doc : {"share/doc/koyomi/copyright", "share/doc/koyomi/changelog"})
      EXPECT_TRUE(fs::is_regular_file(prefix / doc)) << doc;
  }

  std::string desktop = read_file(prefix / "share/applications" / (kAppId + ".desktop"));
  for (const char* line : {"Name[ja]=コヨミマスター\n", "Icon=koyomi\n", "Exec=koyomi\n",
                           "Categories=Education;History;\n"})
    EXPECT_TRUE(has(desktop, line)) << line;

  // The metainfo names this version; without a place of publication (the default) it shows no
  // screenshot, and the list it would show names every picture of docs/screens.
  std::string meta = read_file(prefix / "share/metainfo" / (kAppId + ".metainfo.xml"));
  EXPECT_TRUE(has(meta, "<release version=\"" KOYOMI_VERSION "\"")) << meta;
  EXPECT_FALSE(has(meta, "<screenshot")) << meta;
  EXPECT_FALSE(has(meta, "@")) << meta;
  std::string list = read_file(fs::path(KOYOMI_SOURCE_DIR) / "dist/screenshots.xml.in");
  std::set<std::string> shown, screens;
  const std::regex image("<image>[^<]*/([^/<]+\\.png)</image>");
  for (std::sregex_iterator m(list.begin(), list.end(), image), end; m != end; ++m)
    shown.insert((*m)[1]);
  for (const auto& e : fs::directory_iterator(fs::path(KOYOMI_SOURCE_DIR) / "docs/screens"))
    if (e.path().extension() == ".png") screens.insert(e.path().filename().string());
  EXPECT_EQ(shown, screens);
}

// What the man pages must name, the English ones and their Japanese translations: every option
// of the program's --help in the same language and every command of koyomi-dat, so that a new or
// renamed option cannot leave them behind.
TEST_F(Installed, ManPagesNameEveryOptionAndCommand) {
  struct Language {
    std::string env, man;  // the environment of --help, the man folder under share/man
    std::vector<std::string> sections, dat_sections;
  };
  const Language languages[] = {
      {test_support::english_env(),
       "",
       {".SH OPTIONS", ".SH KEYS", ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS"},
       {".SH EXIT STATUS"}},
      {test_support::japanese_env(),
       "ja/",
       {".SH オプション", ".SH キー", ".SH ファイル", ".SH 環境変数", ".SH 終了ステータス"},
       {".SH 終了ステータス"}},
  };
  for (const Language& l : languages) {
    SCOPED_TRACE(l.man.empty() ? "English" : l.man);
    TempDir out;
    ASSERT_EQ(shell("env " + l.env + " '" + (prefix / "bin/koyomi").string() + "' --help >'" +
                    (out / "help") + "'"),
              0);
    std::string help = read_file(out / "help");
    std::string page = read_file(prefix / "share/man" / (l.man + "man1/koyomi.1"));
    const std::regex option("\n  (--[a-z0-9-]+)");
    int options = 0;
    for (std::sregex_iterator m(help.begin(), help.end(), option), end; m != end; ++m, ++options) {
      // In roff every hyphen is \-, and the name ends where no letter, digit or \- follows.
      std::string roff = std::regex_replace((*m)[1].str(), std::regex("-"), "\\\\-");
      EXPECT_TRUE(std::regex_search(page, std::regex(roff + "(?![a-z0-9\\\\])"))) << (*m)[1];
    }
    EXPECT_GE(options, 10);
    std::vector<std::string> names = l.sections;
    for (const char* name : {"KOYOMI_HOME", "XDG_DATA_HOME", "jnp.sys", "backup/"})
      names.push_back(name);
    for (const std::string& name : names) EXPECT_TRUE(has(page, name)) << name;

    std::string dat = read_file(prefix / "share/man" / (l.man + "man1/koyomi-dat.1"));
    std::vector<std::string> parts = l.dat_sections;
    for (const char* command : {".BI check ", ".BI build ", ".BI dump "}) parts.push_back(command);
    for (const std::string& part : parts) EXPECT_TRUE(has(dat, part)) << part;
  }
}

TEST_F(Installed, DesktopEntryAndMetainfoPassTheirValidators) {
  bool any = false;
  if (on_path("desktop-file-validate")) {
    any = true;
    std::string entry = (prefix / "share/applications" / (kAppId + ".desktop")).string();
    EXPECT_EQ(shell("desktop-file-validate '" + entry + "' >'" + (root / "desktop.log") + "' 2>&1"),
              0)
        << read_file(root / "desktop.log");
  }
  if (on_path("appstreamcli")) {
    any = true;
    std::string meta = (prefix / "share/metainfo" / (kAppId + ".metainfo.xml")).string();
    EXPECT_EQ(
        shell("appstreamcli validate --no-net '" + meta + "' >'" + (root / "meta.log") + "' 2>&1"),
        0)
        << read_file(root / "meta.log");
  }
  if (!any) GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
}

// Moved to another prefix after the install, started from an unrelated folder with a fresh HOME
// and none of the learner variables: it finds its files beside itself and readies the learner
// directory it is given.
TEST_F(Installed, ProgramRunsFromAnywhereAndReadiesItsLearnerDirectory) {
  fs::path moved = root / "elsewhere";
  fs::rename(prefix, moved);
  TempDir cwd, home;
  const std::string learner = root / "learner";
  test_support::write_file(cwd / "script",
                           "text abc\nkey RETURN\ntext taro\nkey RETURN\nkey ESC\nkey RETURN\n");
  std::string run = "cd '" + cwd.path() + "' && env -u KOYOMI_HOME -u XDG_DATA_HOME HOME='" +
                    home.path() + "' '" + (moved / "bin/koyomi").string() + "' --headless --dir '" +
                    learner + "' --script script --clock 1700000000 </dev/null >'" +
                    (root / "run.log") + "' 2>&1";
  ASSERT_EQ(shell(run), 0) << read_file(root / "run.log");
  EXPECT_EQ(read_file(fs::path(learner) / "jnenpyo.dat"),
            read_file(moved / "share/koyomi/jnenpyo.dat"));
  for (const char* name : {"recabc.rec", "arabc.rec", "jnp.sys"})
    EXPECT_TRUE(fs::exists(fs::path(learner) / name)) << name;
  EXPECT_TRUE(fs::is_empty(home.path()));
  EXPECT_EQ(std::distance(fs::directory_iterator(cwd.path()), fs::directory_iterator()),
            1);  // the script alone

  // It finds its translated messages beside itself too.
  ASSERT_EQ(shell("env " + test_support::japanese_env() + " '" + (moved / "bin/koyomi").string() +
                  "' --help >'" + (root / "help.txt") + "'"),
            0);
  EXPECT_TRUE(has(read_file(root / "help.txt"), "使い方: koyomi [オプション]"))
      << read_file(root / "help.txt");

  // The tool finds the character table the same way.
  EXPECT_EQ(
      shell("cd '" + cwd.path() + "' && '" + (moved / "bin/koyomi-dat").string() + "' check '" +
            (moved / "share/koyomi/jnenpyo.dat").string() + "' >/dev/null 2>&1"),
      0);
}

}  // namespace
