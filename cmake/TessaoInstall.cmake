# The outputs library as users get it: libtessao.so.1 with its development
# link, tessao.h, a pkg-config file and a CMake package for C programs, and
# the Python package tessao. Included by Install.cmake, so the Debian package
# carries them too.
include(CMakePackageConfigHelpers)

install(TARGETS tessao LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/libtessao/tessao.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The CMake package is written by hand rather than exported from the target:
# it names the installed files only, relative to its own folder.
set(TESSAO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tessao)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tessao/tessaoConfig.cmake.in
  ${CMAKE_BINARY_DIR}/tessao/tessaoConfig.cmake
  INSTALL_DESTINATION ${TESSAO_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tessao/tessaoConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tessao/tessaoConfig.cmake
  ${CMAKE_BINARY_DIR}/tessao/tessaoConfigVersion.cmake DESTINATION ${TESSAO_CMAKE_DIR})

# pkg-config names the prefix itself, so tessao.pc is written when the
# install runs, for the prefix it installs into.
install(CODE "
  set(TESSAO_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/tessao/tessao.pc.in\"
    \"${CMAKE_BINARY_DIR}/tessao/install/tessao.pc\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/tessao/install/tessao.pc\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")

# The Python package goes where the interpreter looks for pure modules
# under the prefix. Debian's interpreter has layouts of its own: the
# distribution's packages in /usr/lib/python3/dist-packages (deb_system),
# the administrator's in /usr/local/lib/python3.X/dist-packages
# (posix_local, named from /usr); other prefixes use posix_prefix. The
# folders are worked out here for the three cases and chosen when the
# install runs, since the Debian package installs into /usr whatever the
# configured prefix. TESS_PYTHON_DIR, relative to the prefix, overrides.
set(TESS_PYTHON_DIR "" CACHE STRING
  "Folder of the Python package tessao under the install prefix (empty: as the interpreter names it)")
function(tess_python_folder prefix out)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} -c [=[
import os, sys, sysconfig
prefix = sys.argv[1]
schemes = sysconfig.get_scheme_names()
if prefix == "/usr" and "deb_system" in schemes:
    scheme, base = "deb_system", prefix
elif prefix == "/usr/local" and "posix_local" in schemes:
    scheme, base = "posix_local", "/usr"
else:
    scheme, base = "posix_prefix", prefix
folder = sysconfig.get_path("purelib", scheme, vars={"base": base, "platbase": base})
print(os.path.relpath(folder, prefix))
]=] ${prefix}
    OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
  if(failed OR folder STREQUAL "" OR folder MATCHES "^\\.\\.")
    message(FATAL_ERROR "${Python3_EXECUTABLE} names no folder for pure modules under ${prefix}: set TESS_PYTHON_DIR")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()
tess_python_folder(/usr TESS_PYTHON_DIR_USR)
tess_python_folder(/usr/local TESS_PYTHON_DIR_USR_LOCAL)
tess_python_folder(/prefix TESS_PYTHON_DIR_OTHER)

# _libpath.py names the installed library by its absolute path (without
# DESTDIR, which only stages the files), so the package loads exactly it.
install(CODE "
  set(folder \"${TESS_PYTHON_DIR}\")
  if(folder STREQUAL \"\" AND CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(folder \"${TESS_PYTHON_DIR_USR}\")
  elseif(folder STREQUAL \"\" AND CMAKE_INSTALL_PREFIX STREQUAL \"/usr/local\")
    set(folder \"${TESS_PYTHON_DIR_USR_LOCAL}\")
  elseif(folder STREQUAL \"\")
    set(folder \"${TESS_PYTHON_DIR_OTHER}\")
  endif()
  file(WRITE \"${CMAKE_BINARY_DIR}/tessao/install/_libpath.py\"
    \"# Written by the install: the installed library.\\nLIBRARY = \\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/libtessao.so.1\\\"\\n\")
  file(INSTALL ${TESS_PYTHON_FILES} \"${CMAKE_BINARY_DIR}/tessao/install/_libpath.py\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${folder}/tessao\")")
