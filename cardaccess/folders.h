#pragma once
// Folders of the files the card access keeps (locks, markers), by path.

#include <string>

namespace cardaccess {

// The folder Path lies in: all before its last '/', "." when it has none.
std::string FolderOf(const std::string &Path);

// Makes Path and every missing folder above it (mode 0777 less the umask);
// true when Path is a folder afterwards.
bool MakeFolders(const std::string &Path);

// Whether anything is at Path, a link followed.
bool Exists(const std::string &Path);

} // namespace cardaccess
