/*
 * Names a path's folder and makes a chain of folders.
 */
#include "folders.h"

#include <sys/stat.h>

namespace cardaccess {

std::string FolderOf(const std::string &Path)
{
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    // "a/b/c" gives "a/b", and "/locks" gives "/".
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

bool MakeFolders(const std::string &Path)
{
    if (Path.empty())
        return false;
    // Each prefix before a '/' is made in turn, and failures are ignored because most of them
    // already exist. Only the final stat decides the result.
    for (size_t Slash = Path.find('/', 1); Slash != std::string::npos;
         Slash = Path.find('/', Slash + 1))
        ::mkdir(Path.substr(0, Slash).c_str(), 0777);
    ::mkdir(Path.c_str(), 0777);
    struct stat Info {};
    return ::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool Exists(const std::string &Path)
{
    struct stat Info {};
    return ::stat(Path.c_str(), &Info) == 0;
}

} // namespace cardaccess
