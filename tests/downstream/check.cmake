# Installs the built project into a scratch prefix, then configures, builds and runs a small
# project that finds it with find_package(HxhadronicQgstring CONFIG), with the compiler, flags
# and build type of the project (and its sanitizers when HX_SANITIZE is on). PROGRAM names the
# program it runs (downstream_check by default).
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
set(_flags "${CXX_FLAGS}")
set(_link_flags "")
if(SANITIZE)
  string(APPEND _flags " -fsanitize=address,undefined -fno-omit-frame-pointer")
  set(_link_flags "-fsanitize=address,undefined")
endif()
set(_compiler)
if(CXX_COMPILER)
  set(_compiler -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${DOWNSTREAM_DIR} -B ${WORK_DIR}/build
  -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix ${_compiler} "-DCMAKE_CXX_FLAGS=${_flags}"
  "-DCMAKE_EXE_LINKER_FLAGS=${_link_flags}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "downstream configure failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "downstream build failed: ${rc}")
endif()
if(NOT PROGRAM)
  set(PROGRAM downstream_check)
endif()
execute_process(COMMAND ${WORK_DIR}/build/${PROGRAM} RESULT_VARIABLE rc
  OUTPUT_VARIABLE out)
message("${out}")
if(rc)
  message(FATAL_ERROR "downstream program failed: ${rc}")
endif()
