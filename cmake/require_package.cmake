# Required dependencies that stop configure with the Debian package to install, instead of
# CMake's generic "could not find" or a part of the tree that quietly goes missing.

function(harbex_missing what debian_package)
  message(FATAL_ERROR
    "${what} was not found. Install the Debian package ${debian_package} "
    "(scripts/deps.sh installs every package HARBEX needs).")
endfunction()

# A CMake package found through its config or find module.
macro(harbex_require_package name debian_package)
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    harbex_missing("${name}" "${debian_package}")
  endif()
endmacro()

# One component of Qt 6.
macro(harbex_require_qt6 component debian_package)
  find_package(Qt6 QUIET COMPONENTS ${component})
  if(NOT Qt6${component}_FOUND)
    harbex_missing("Qt 6 ${component}" "${debian_package}")
  endif()
endmacro()
