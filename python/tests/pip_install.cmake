# pip install of a fresh copy of the repository's files (those git tracks or would track) into a
# scratch folder, offline with Debian's setuptools (--no-build-isolation), and the package
# imported from there with nothing but PYTHONPATH set.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND git -C ${SOURCE_DIR} ls-files --cached --others --exclude-standard
  OUTPUT_VARIABLE files RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}: ${rc}")
endif()
string(REPLACE "\n" ";" files "${files}")
foreach(f ${files})
  if(EXISTS ${SOURCE_DIR}/${f} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${f})
    get_filename_component(dir ${f} DIRECTORY)
    file(COPY ${SOURCE_DIR}/${f} DESTINATION ${WORK_DIR}/source/${dir})
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env CMAKE_BUILD_PARALLEL_LEVEL=2
  ${PYTHON} -m pip install --no-build-isolation --no-deps --no-cache-dir --no-index
    --target ${WORK_DIR}/target ${WORK_DIR}/source
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "pip install failed: ${rc}\n${out}${err}")
endif()
set(script [=[
import sys, os, hxqgs
folder = os.path.join(sys.argv[1], "hxqgs")
assert os.path.dirname(hxqgs.__file__) == folder, hxqgs.__file__
assert {"_hxqgs.pyi", "py.typed"} <= set(os.listdir(folder))
ev = hxqgs.Generator("p", "C", seed=1).event(0)
print("pip-installed hxqgs", hxqgs.__version__, "from", folder, ":", ev)
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
  PYTHONPATH=${WORK_DIR}/target ${PYTHON} -c "${script}" ${WORK_DIR}/target
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc)
  message(FATAL_ERROR "importing the pip-installed package failed: ${rc}")
endif()
