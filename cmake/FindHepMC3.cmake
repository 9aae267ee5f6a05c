# Finds HepMC3 for the driver's event files. Debian's libhepmc3-dev ships a HepMC3Config.cmake
# that only sets variables (no target, no version), so the headers and library are found here.
# Defines HepMC3_FOUND, HepMC3_VERSION and the imported target HepMC3::HepMC3; HepMC3_ROOT hints.
find_path(HepMC3_INCLUDE_DIR NAMES HepMC3/GenEvent.h HINTS $ENV{HepMC3_ROOT}/include)
find_library(HepMC3_LIBRARY NAMES HepMC3 HINTS $ENV{HepMC3_ROOT}/lib)
if(HepMC3_INCLUDE_DIR AND EXISTS ${HepMC3_INCLUDE_DIR}/HepMC3/Version.h)
  file(STRINGS ${HepMC3_INCLUDE_DIR}/HepMC3/Version.h _hepmc3_version
    REGEX "^#define HEPMC3_VERSION \"[0-9.]+\"")
  string(REGEX REPLACE "^.*\"([0-9.]+)\".*$" "\\1" HepMC3_VERSION "${_hepmc3_version}")
  unset(_hepmc3_version)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(HepMC3
  REQUIRED_VARS HepMC3_LIBRARY HepMC3_INCLUDE_DIR
  VERSION_VAR HepMC3_VERSION)
if(HepMC3_FOUND AND NOT TARGET HepMC3::HepMC3)
  add_library(HepMC3::HepMC3 UNKNOWN IMPORTED)
  set_target_properties(HepMC3::HepMC3 PROPERTIES
    IMPORTED_LOCATION "${HepMC3_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${HepMC3_INCLUDE_DIR}")
endif()
mark_as_advanced(HepMC3_INCLUDE_DIR HepMC3_LIBRARY)
