#pragma once
// Loading shared libraries by their Windows names.

#include <string>

namespace platform {

using LibraryHandle = void *;

// The file name under which a library with the Windows name WindowsName is
// installed here: "TESSDRV.dll" becomes "libtessdrv.so.1".
std::string SharedLibraryName(const std::string &WindowsName);

// Loads the library (searched the way the dynamic loader searches); null when
// it cannot be loaded. Loading an already loaded library only adds a
// reference to it.
LibraryHandle LoadLibrary(const std::string &WindowsName);

// The address of the exported symbol Name, or null.
void *GetProcAddress(LibraryHandle Library, const char *Name);

} // namespace platform
