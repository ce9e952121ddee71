# Stops the configuration on a compiler known to miscompile the engine.
#
# GCC up to 12 destroys the temporaries of a co_await expression twice (a WaitUntil lambda with
# captures, an awaiter holding a shared_ptr), which silently corrupts memory in routines.
function(bolt_check_compiler id version)
  if(id STREQUAL "GNU" AND version VERSION_LESS 13)
    message(FATAL_ERROR
      "g++ ${version} miscompiles C++20 coroutines (temporaries of a co_await are destroyed "
      "twice), which breaks the engine's routines. Configure with clang 14: "
      "-DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 (or use a CMake preset).")
  elseif(NOT id MATCHES "Clang")
    message(WARNING "The project is built and tested with clang 14; ${id} ${version} is unchecked "
                    "for the coroutine fault of g++ 12.")
  endif()
endfunction()

# Script mode, for the configuration test: cmake -DID=... -DVERSION=... -P compiler_check.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  bolt_check_compiler("${ID}" "${VERSION}")
  message(STATUS "compiler accepted: ${ID} ${VERSION}")
endif()
