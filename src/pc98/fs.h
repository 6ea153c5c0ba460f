// SPDX-License-Identifier: GPL-2.0-or-later
// The file system as the machine offers it: whole-file reading and replacement, folders, the
// listing of a directory and the lock of a learner's folder. Everything that needs the operating
// system's file calls goes through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pc98::fs {

// Writes bytes as the new contents of the file at path: into a fresh temporary file in the same
// directory (a hidden name that is no DOS file name, so no directory search ever lists it),
// synced to the disk, then renamed over the old file. false on any failure, and the old file is
// then left as it was; false too when something other than a file or a symbolic link (a
// directory, a pipe, a device) has the name.
bool replace(const std::string& path, std::string_view bytes);

// The whole file at path into out; false when it cannot be opened or read (errno then says
// why), and out is then left as it was.
bool read_file(const std::string& path, std::string& out);
// The same for the files a learner's directory holds, which anyone may have put there: at most
// max bytes of the file (what lies beyond is left unread). false, with out empty, when there is
// no such file, when it is no regular file (a directory, a device, a pipe: never waited on) or
// when a read fails part way.
bool read(const std::string& path, size_t max, std::string& out);

// Removes from dir the temporary files of replacements that never finished (the process ended
// between making one and renaming it), except those named in keep. Only those older than a
// minute go: a younger one may belong to a replacement under way in another run.
void remove_stale_temporaries(const std::string& dir, const std::vector<std::string>& keep);

// The names of the regular files in dir (symbolic links followed), in no particular order.
std::vector<std::string> regular_files(const std::string& dir);

// The file of the running program, or "" where the system does not tell.
std::string running_program();

// The rename and sync steps, replaceable so that tests can watch them or make them fail;
// nullptr restores the real ones. The sync step gets an open descriptor of the temporary file
// and later one of its directory.
using RenameFn = int (*)(const char* from, const char* to);
using SyncFn = int (*)(int fd);
void set_rename(RenameFn fn);
void set_sync(SyncFn fn);

// ---- Folders (fs_folder.cpp)

// Whether anything has the name (a symbolic link counts, whatever it names).
bool exists(const std::string& path);
// Makes the folder path and the ones above it where missing; false with errno set when one
// cannot be made or something else has the name.
bool make_folders(const std::string& path);
// Makes path the current folder; false with errno set.
bool enter(const std::string& path);
// Removes a file, a link or an empty folder; false when there is none or it cannot go.
bool remove(const std::string& path);
// Removes the folder path and what is in it; a symbolic link in it goes itself, what it names
// is never touched.
void remove_tree(const std::string& path);

// Whether path (a relative one, steps between '/') is a folder reached through folders only, no
// step of it a symbolic link.
bool real_folder(const std::string& path);
// Makes the folder path in a real folder (see real_folder); false when a step is a link or the
// folder cannot be made (it may not be there yet).
bool make_real_folder(const std::string& path);

// A file of a folder that read_real_folder read whole.
struct File {
  std::string name, bytes;
};
// Why read_real_folder gave up, and on which entry.
struct FolderFault {
  enum Kind { NONE, NO_FOLDER, NOT_A_FILE, TOO_BIG, UNREADABLE } kind = NONE;
  std::string name;
};
// The files of the real folder path (see real_folder), none of them reached through a symbolic
// link, each read whole if it holds at most max_of(name) bytes; names starting with '.' (the
// temporary files of replace) are passed over. false, and fault says why, when the folder is
// none, an entry is no regular file (a link, a folder, a device), a file is larger than its
// bound or cannot be read.
bool read_real_folder(const std::string& path, size_t (*max_of)(const std::string& name),
                      std::vector<File>& files, FolderFault& fault);

// ---- The lock of a folder (fs_lock.cpp): one running program per learner's folder

// The lock file in the folder: hidden and no DOS name, so no directory search lists it.
inline constexpr char kLockFile[] = ".koyomi-lock";

// Holds the lock of a folder from take() until it is destroyed (or the process ends). The lock
// is an exclusive flock on kLockFile; where the file system has no flock (some network file
// systems), the file itself is the lock: made only when missing, it holds the holder's process
// id and start time, and a file whose holder is gone is taken over.
class FolderLock {
 public:
  enum Result {
    HELD,       // this process holds it now
    IN_USE,     // another running process holds it
    READ_ONLY,  // the folder cannot be written, so nothing in it can be overwritten either
    FAILED,     // the lock file cannot be made or opened (errno says why)
  };
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Result take(const std::string& folder);
  // Whether the lock held is the lock file of its own (the file system has no flock).
  bool by_file() const { return by_file_; }

 private:
  int fd_ = -1;
  bool by_file_ = false;
  std::string path_;
  Result take_by_file();
  // The lock file just made on fd becomes the lock: the holder written, fd closed.
  Result hold_by_file(int fd);
};

// The flock step, replaceable so that tests can take the file-system's place: one without flock
// answers -1 with errno ENOLCK. nullptr restores the real one.
using FlockFn = int (*)(int fd, int operation);
void set_flock(FlockFn fn);

}  // namespace pc98::fs
