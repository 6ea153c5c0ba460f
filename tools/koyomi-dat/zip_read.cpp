// SPDX-License-Identifier: GPL-2.0-or-later
#include "zip_read.h"

#include <zlib.h>

#include <cstring>
#include <regex>

#include "pc98/say.h"

namespace zip {

namespace {

// Reads a .zip held in memory into a list of files. read finds the end record from the back, walks
// the central directory it points to, and for each entry with a short DOS name follows the offset
// to the local header, unpacks the data and checks its size and CRC. The first failure stops the
// walk with a message, and out may then still hold the files read before it.
constexpr uint32_t kLocal = 0x04034b50, kCentral = 0x02014b50, kEnd = 0x06054b50;
constexpr int kStored = 0, kDeflated = 8;
constexpr size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30, kCommentMax = 0xffff;
// The same bounds as the page's reader: a learner's files are small.
constexpr size_t kMaxFiles = 256, kMaxFile = 4 << 20, kMaxTotal = 16 << 20;
constexpr int64_t kMsPerDay = 86'400'000;

// Little-endian, with no bounds check: the caller makes sure that at + 2 bytes exist, or at + 4
// for u32. The uint8_t casts keep bytes from 0x80 up from turning negative.
uint32_t u16(std::string_view s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}
uint32_t u32(std::string_view s, size_t at) { return u16(s, at) | u16(s, at + 2) << 16; }

bool dos_name(const std::string& name) {
  // regex_match must cover the whole name, so a slash, a second dot or an empty base is refused.
  static const std::regex kName("[A-Za-z0-9_\\-]{1,8}(\\.[A-Za-z0-9_\\-]{1,3})?");
  return std::regex_match(name, kName);
}

// Days from 1970-01-01 to a civil date, after H. Hinnant's public-domain algorithm.
int64_t days_from_civil(int y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day last; January and February belong to
  // the year before. 1980-01-01 becomes y = 1979, era 4, yoe 379, doy 306, doe 138732, and the
  // result is 3652.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t dos_time(uint32_t time, uint32_t date) {
  int year = 1980 + static_cast<int>(date >> 9);
  unsigned month = (date >> 5) & 15, day = date & 31;
  // An impossible month or day 0 gives 0, the same value as 1970-01-01. The time is taken as it
  // stands, with no time zone applied, in steps of two seconds.
  if (month < 1 || month > 12 || day < 1) return 0;
  int64_t seconds = (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2;
  return days_from_civil(year, month, day) * kMsPerDay + seconds * 1000;
}

bool inflate_raw(std::string_view packed, size_t size, std::string& out) {
  // The whole output is allocated up front so that one inflate call can finish; read has limited
  // size before this.
  out.assign(size, '\0');
  z_stream z{};
  // Negative window bits mean raw deflate without a zlib header, which is how a .zip stores it.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(size);
  int rc = inflate(&z, Z_FINISH);
  // More than the archive said would not fit: Z_BUF_ERROR, refused as broken.
  bool ok = rc == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  return ok;
}

}  // namespace

bool read(std::string_view a, std::vector<File>& out, std::string& error) {
  out.clear();
  const std::string broken = pc98::say("the .zip is broken");
  size_t end = std::string_view::npos;
  // The end record may be followed by a comment of up to 65535 bytes, so the search runs backwards
  // from the last place it fits: offset 78 in a 100-byte archive.
  if (a.size() >= kEndSize)
    for (size_t i = a.size() - kEndSize + 1; i-- > 0 && a.size() - kEndSize - i <= kCommentMax;)
      if (u32(a, i) == kEnd) {
        end = i;
        break;
      }
  if (end == std::string_view::npos) {
    error = pc98::say("not a .zip file");
    return false;
  }
  size_t count = u16(a, end + 10), at = u32(a, end + 16), total = 0;
  if (count > kMaxFiles) {
    error = pc98::say("the .zip holds too many files");
    return false;
  }
  for (size_t k = 0; k < count; ++k) {
    if (at + kCentralSize > a.size() || u32(a, at) != kCentral) {
      error = broken;
      return false;
    }
    uint32_t method = u16(a, at + 10), time = u16(a, at + 12), date = u16(a, at + 14),
             crc = u32(a, at + 16);
    size_t packed = u32(a, at + 20), size = u32(a, at + 24), name_len = u16(a, at + 28),
           skip = u16(a, at + 30) + u16(a, at + 32), local = u32(a, at + 42);
    if (at + kCentralSize + name_len > a.size()) {
      error = broken;
      return false;
    }
    File f;
    f.name = std::string(a.substr(at + kCentralSize, name_len));
    // Moves on to the next entry before the name test, as the continue below would otherwise read
    // the same entry again.
    at += kCentralSize + name_len + skip;
    if (!dos_name(f.name)) continue;  // folders and other names are not the learner's files
    // Skipped names do not count towards the total, though they do count towards kMaxFiles.
    total += size;
    if (size > kMaxFile || total > kMaxTotal) {
      error = pc98::say("the .zip's files are too big");
      return false;
    }
    if (local + kLocalSize > a.size() || u32(a, local) != kLocal) {
      error = broken;
      return false;
    }
    // The local header has its own name and extra lengths, which may differ from the central ones,
    // so the data start is worked out from these.
    size_t start = local + kLocalSize + u16(a, local + 26) + u16(a, local + 28);
    // Comparing with what is left, after start is known to be in range, avoids a sum that could
    // wrap.
    if (start > a.size() || packed > a.size() - start) {
      error = broken;
      return false;
    }
    std::string_view raw = a.substr(start, packed);
    bool ok = false;
    if (method == kStored) {
      f.bytes = std::string(raw);
      ok = f.bytes.size() == size;
    } else if (method == kDeflated) {
      ok = inflate_raw(raw, size, f.bytes);
    } else {
      error = pc98::say("%s: packed in a way that cannot be read", f.name);
      return false;
    }
    // The CRC covers the unpacked bytes, so it is taken after inflating.
    uLong sum = crc32(0L, reinterpret_cast<const Bytef*>(f.bytes.data()),
                      static_cast<uInt>(f.bytes.size()));
    if (!ok || sum != crc) {
      error = pc98::say("%s: its contents are broken", f.name);
      return false;
    }
    f.modified = dos_time(time, date);
    out.push_back(std::move(f));
  }
  return true;
}

}  // namespace zip
