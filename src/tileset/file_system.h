#pragma once

#include <cstdio>
#include <string>

// The few file-system steps that replacing a file needs beyond the C streams.

enum class PathKind { Missing, Regular, Other };

// What the path names once the system has followed its symbolic links.
PathKind KindOfPath(const char* path);

// Sets `target` to the name that the path finally stands for: a symbolic link in its last
// component is followed to its target, even one that does not exist yet, so that replacing
// that name leaves the link a link. False where the links go round in a loop.
bool FinalTarget(const char* path, std::string& target);

// Opens the existing file for writing without changing it, to learn whether it may be written.
bool CanOpenForWriting(const std::string& path);

// Creates a new file with a name of its own in the directory of `target`, never opening an
// existing one; the file gets the mode any new file gets. Answers nullptr where no file can
// be created there, and otherwise sets `tempPath` to its name.
std::FILE* CreateFileBeside(const std::string& target, std::string& tempPath);

// Gives the open file `to` the owner, group and permission bits of the existing file `from`, as
// far as the file system keeps them and the user may set them; a missing `from` changes nothing.
void CopyOwnerAndPermissions(const std::string& from, std::FILE* to);

// Renames `from` over `to` in one step, also where `to` exists.
bool RenameOver(const std::string& from, const std::string& to);
