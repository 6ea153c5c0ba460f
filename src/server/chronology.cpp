// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/chronology.h"

#include <sodium.h>

#include "data/d_file.h"
#include "koyomi-dat/chronology.h"
#include "pc98/fs.h"
#include "pc98/shared_files.h"

namespace server {

ChronologyCheck check_chronology(std::string_view bytes) {
  ChronologyCheck out;
  if (bytes.size() > DATA_FILE_MAX) {
    out.message = "年表のファイルが大きすぎます。";
    return out;
  }
  dat::ReadResult r;
  if (dat::is_table(bytes))
    r.faults.push_back(
        {1,
         "これは年表の表（TSV）です。koyomi-dat build で表から作ったデータファイル jnenpyo.dat を送ってください。"});
  else
    r = dat::read_dat(bytes);
  // A fault that points at another line names it as koyomi-dat check does.
  for (const dat::Fault& f : r.faults)
    out.faults.push_back(
        {f.line, f.ref ? f.message + "（" + std::to_string(f.ref) + " 行目）" : f.message});
  // Set even when there are faults, so ok has to be looked at before the count is used.
  out.items = static_cast<int>(r.data.items.size());
  out.ok = out.faults.empty();
  if (!out.ok)
    out.message = "年表に誤りが " + std::to_string(out.faults.size()) + " 件あります（最初は " +
                  std::to_string(out.faults[0].line) + " 行目: " + out.faults[0].message + "）。";
  return out;
}

bool load_shipped(Shipped& out, std::string& why) {
  std::string path = pc98::shared_files::path("jnenpyo.dat");
  if (!pc98::fs::read_file(path, out.bytes)) {
    why = path + " cannot be read";
    return false;
  }
  // out.bytes is already filled here, so after a false return out must not be used.
  ChronologyCheck c = check_chronology(out.bytes);
  if (!c.ok) {
    why = path + " is no sound chronology: " + c.message;
    return false;
  }
  out.items = c.items;
  return true;
}

std::string chronology_version(std::string_view bytes) {
  // 16 hash bytes give 32 hex digits, 33 characters with the "c", which also keeps this version
  // from ever equaling a decimal row id.
  unsigned char h[16];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  char hex[sizeof h * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, h, sizeof h);
  return std::string("c") + hex;
}

}  // namespace server
