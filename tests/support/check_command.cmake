# Runs one command and checks what it did; used by the wyn-view tests and
# the tests of the build itself.
#
#   cmake -DEXPECT_EXIT=N [-DEXPECT_OUT=a;b] [-DEXPECT_ERR=a;b]
#         [-DEXPECT_LINES=prefix=count;...] [-DEXPECT_JSON=path=value;...]
#         [-DINPUT=file] -P check_command.cmake -- COMMAND ARGS...
#
# EXPECT_OUT and EXPECT_ERR: texts that standard output and standard error
# must contain. EXPECT_LINES: how many lines of standard output begin with a
# prefix. EXPECT_JSON: standard output is JSON; "calls 2 args 0=London" gets
# member calls, element 2, member args, element 0 and compares it with the
# text after the last '='. INPUT: a file for standard input.

set(command "")
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  if(seen_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no command after --")
endif()

if(DEFINED INPUT)
  execute_process(COMMAND ${command} INPUT_FILE "${INPUT}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
else()
  execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 60)
endif()

set(failures "")
if(NOT "${rc}" STREQUAL "${EXPECT_EXIT}")
  string(APPEND failures "exit status ${rc}, expected ${EXPECT_EXIT}\n")
endif()
foreach(text IN LISTS EXPECT_OUT)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND failures "standard output lacks: ${text}\n")
  endif()
endforeach()
foreach(text IN LISTS EXPECT_ERR)
  string(FIND "${err}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND failures "standard error lacks: ${text}\n")
  endif()
endforeach()
if(EXPECT_LINES)
  string(REPLACE ";" "\\;" escaped "${out}")
  string(REPLACE "\n" ";" lines "${escaped}")
  foreach(item IN LISTS EXPECT_LINES)
    string(FIND "${item}" "=" eq REVERSE)
    string(SUBSTRING "${item}" 0 ${eq} prefix)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${item}" ${from} -1 want)
    string(LENGTH "${prefix}" prefix_length)
    set(count 0)
    foreach(line IN LISTS lines)
      string(SUBSTRING "${line}" 0 ${prefix_length} head)
      if(head STREQUAL prefix)
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(NOT count EQUAL want)
      string(APPEND failures "${count} lines begin with '${prefix}', expected ${want}\n")
    endif()
  endforeach()
endif()
foreach(item IN LISTS EXPECT_JSON)
  string(FIND "${item}" "=" eq REVERSE)
  string(SUBSTRING "${item}" 0 ${eq} path)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${item}" ${from} -1 want)
  separate_arguments(path)
  string(JSON got ERROR_VARIABLE json_error GET "${out}" ${path})
  if(json_error)
    string(APPEND failures "JSON ${path}: ${json_error}\n")
  elseif(NOT got STREQUAL want)
    string(APPEND failures "JSON ${path} is '${got}', expected '${want}'\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${command}\n${failures}--- standard output:\n${out}--- standard error:\n${err}")
endif()
