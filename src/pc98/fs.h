// The file system as the machine offers it: whole-file reading and replacement and the listing
// of a directory. Everything that needs the operating system's file calls goes through here.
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

}  // namespace pc98::fs
