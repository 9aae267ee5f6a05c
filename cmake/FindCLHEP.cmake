# Finds CLHEP through clhep-config (Debian's CLHEP ships no CMake package).
# Defines CLHEP_FOUND, CLHEP_VERSION and the imported target CLHEP::CLHEP.
find_program(CLHEP_CONFIG_EXECUTABLE NAMES clhep-config)
find_path(CLHEP_INCLUDE_DIR NAMES CLHEP/Vector/LorentzVector.h
  HINTS ${CLHEP_ROOT}/include $ENV{CLHEP_ROOT}/include)
find_library(CLHEP_LIBRARY NAMES CLHEP
  HINTS ${CLHEP_ROOT}/lib $ENV{CLHEP_ROOT}/lib)
if(CLHEP_CONFIG_EXECUTABLE)
  execute_process(COMMAND ${CLHEP_CONFIG_EXECUTABLE} --version
    OUTPUT_VARIABLE _clhep_version OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "^CLHEP[ ]+" "" CLHEP_VERSION "${_clhep_version}")
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(CLHEP
  REQUIRED_VARS CLHEP_LIBRARY CLHEP_INCLUDE_DIR
  VERSION_VAR CLHEP_VERSION)
if(CLHEP_FOUND AND NOT TARGET CLHEP::CLHEP)
  add_library(CLHEP::CLHEP UNKNOWN IMPORTED)
  set_target_properties(CLHEP::CLHEP PROPERTIES
    IMPORTED_LOCATION "${CLHEP_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${CLHEP_INCLUDE_DIR}")
endif()
mark_as_advanced(CLHEP_CONFIG_EXECUTABLE CLHEP_INCLUDE_DIR CLHEP_LIBRARY)
