/*
 * Turns Windows library names into shared-object file names, opens them with dlopen and looks
 * their symbols up with dlsym; the handle that LoadLibrary returns is what GetProcAddress takes.
 */
#include "library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>

namespace platform {

std::string SharedLibraryName(const std::string &WindowsName)
{
    std::string Base = WindowsName;
    // Only a last extension of ".dll", in any letter case, is dropped: "Net.DLL" gives
    // "libnet.so.1", while "a.bin" keeps its extension and gives "liba.bin.so.1".
    const auto Dot = Base.rfind('.');
    if (Dot != std::string::npos) {
        std::string Extension = Base.substr(Dot);
        std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                       [](unsigned char C) { return std::tolower(C); });
        if (Extension == ".dll")
            Base.erase(Dot);
    }
    std::transform(Base.begin(), Base.end(), Base.begin(),
                   [](unsigned char C) { return std::tolower(C); });
    return "lib" + Base + ".so.1";
}

LibraryHandle LoadLibrary(const std::string &WindowsName)
{
    return dlopen(SharedLibraryName(WindowsName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *GetProcAddress(LibraryHandle Library, const char *Name)
{
    if (!Library)
        return nullptr;
    return dlsym(Library, Name);
}

} // namespace platform
