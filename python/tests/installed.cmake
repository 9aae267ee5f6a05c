# Installs the built project into a scratch prefix, moves the prefix elsewhere (the install must
# be relocatable), and imports the package from there with nothing but PYTHONPATH set (and
# under a sanitizer its runtime, PRELOAD, preloaded).
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
file(RENAME ${WORK_DIR}/prefix ${WORK_DIR}/moved)
set(site ${WORK_DIR}/moved/${PACKAGE_DIR})
file(GLOB module ${site}/hxqgs/_hxqgs*.so)
if(NOT module)
  message(FATAL_ERROR "no compiled module in ${site}/hxqgs")
endif()
foreach(typing _hxqgs.pyi py.typed)
  if(NOT EXISTS ${site}/hxqgs/${typing})
    message(FATAL_ERROR "${typing} is not installed beside the package")
  endif()
endforeach()
file(READ_ELF ${module} RUNPATH runpath)
if(NOT runpath MATCHES "^\\$ORIGIN" OR runpath MATCHES "${BINARY_DIR}")
  message(FATAL_ERROR "the installed module's RUNPATH '${runpath}' is not relative to it")
endif()
set(script [=[
import hxqgs, sys
assert hxqgs.__file__.startswith(sys.argv[1]), hxqgs.__file__
ev = hxqgs.Generator("p", "C", seed=1).event(0)
print("installed hxqgs", hxqgs.__version__, "from", hxqgs.__file__, ":", ev)
]=])
set(preload)
if(PRELOAD)
  set(preload LD_PRELOAD=${PRELOAD} ASAN_OPTIONS=detect_leaks=0)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH PYTHONPATH=${site}
  ${preload} ${PYTHON} -c "${script}" ${site}
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc)
  message(FATAL_ERROR "importing the installed package failed: ${rc}")
endif()
