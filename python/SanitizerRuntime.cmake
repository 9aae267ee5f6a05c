# The sanitizers the Python module is built with (HX_SANITIZE, the fuzzers' instrumentation, or
# -fsanitize= in the flags a user configured) and what loading it into an uninstrumented
# interpreter takes: hx_sanitizer_runtime(PRELOAD REFUSAL) sets PRELOAD to the libraries to
# preload, colon-separated as LD_PRELOAD takes them (empty when none is needed), or REFUSAL to
# why the module cannot be loaded at all.
function(hx_sanitizer_runtime preload refusal)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
  string(REGEX MATCHALL "-fsanitize=[^ ]+" _options "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_config}} ${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_MODULE_LINKER_FLAGS}")
  set(_sanitizers)
  foreach(_o ${_options})
    string(REPLACE "-fsanitize=" "" _o "${_o}")
    string(REPLACE "," ";" _o "${_o}")
    list(APPEND _sanitizers ${_o})
  endforeach()
  if(HX_SANITIZE)
    list(APPEND _sanitizers address undefined)
  endif()
  if(HX_BUILD_FUZZERS)
    list(APPEND _sanitizers fuzzer-no-link)
  endif()
  set(${preload} "" PARENT_SCOPE)
  set(${refusal} "" PARENT_SCOPE)
  if(NOT _sanitizers)
    return()
  endif()
  # Runtimes that must be the first library of the process or need every library instrumented.
  foreach(_s thread memory hwaddress dataflow fuzzer fuzzer-no-link)
    if(_s IN_LIST _sanitizers)
      set(${refusal} "its -fsanitize=${_s} cannot run in an uninstrumented interpreter"
        PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if("leak" IN_LIST _sanitizers AND NOT "address" IN_LIST _sanitizers)
    set(${refusal} "its -fsanitize=leak cannot run in an uninstrumented interpreter"
      PARENT_SCOPE)
    return()
  endif()
  # GCC links UBSan's runtime into the module as a shared library; ASan's, and clang's UBSan,
  # must be preloaded.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(_runtime libclang_rt.ubsan_standalone-${CMAKE_SYSTEM_PROCESSOR}.so)
    if("address" IN_LIST _sanitizers)
      set(_runtime libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
    endif()
  elseif("address" IN_LIST _sanitizers)
    set(_runtime libasan.so)
  else()
    return()
  endif()
  # With the C++ runtime: the sanitizer finds the real __cxa_throw for its interceptor only in a
  # library loaded before it initialises, and the interpreter loads libstdc++ with the module.
  set(_paths)
  foreach(_library ${_runtime} libstdc++.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_library}
      OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
      set(${refusal} "the library ${_library} of ${CMAKE_CXX_COMPILER} to preload was not found"
        PARENT_SCOPE)
      return()
    endif()
    list(APPEND _paths "${_path}")
  endforeach()
  list(JOIN _paths ":" _paths)
  set(${preload} "${_paths}" PARENT_SCOPE)
endfunction()
