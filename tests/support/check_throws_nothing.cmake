# The library holds no code that throws a C++ exception: it imports no
# throwing operator new and nothing that throws. A C++ exception that leaves
# a native method ends the JVM, so no allocation in it may throw.
#
#   cmake -DLIBRARY=path -P check_throws_nothing.cmake
execute_process(COMMAND nm -D --undefined-only -C "${LIBRARY}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm ${LIBRARY}: ${err}")
endif()
set(found "")
foreach(throwing "operator new(unsigned long)@" "operator new[](unsigned long)@" "__cxa_throw"
                 "__cxa_allocate_exception" "std::__throw_" "__cxa_rethrow")
  string(FIND "${symbols}" "${throwing}" at)
  if(NOT at EQUAL -1)
    string(APPEND found " ${throwing}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${LIBRARY} imports what throws:${found}")
endif()
message(STATUS "${LIBRARY} throws nothing")
