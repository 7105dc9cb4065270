# What the build scripts and a plain configure build: the program alone for scripts/run and for a
# distribution's package build, the tests and benchmarks for scripts/test; both scripts take a job
# count. The scripts run from a copy whose install and build steps only record what they were asked.
cmake_minimum_required(VERSION 3.22)
set(work ${WORK_DIR})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/scripts)

# A plain configure (no options) holds no test, benchmark or fuzz program.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${work}/plain -G ${GENERATOR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "plain configure failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/plain --target help
                RESULT_VARIABLE rc OUTPUT_VARIABLE targets)
if(NOT targets MATCHES "(^|\n)tarnwillow:")
  message(FATAL_ERROR "the plain configure builds no program:\n${targets}")
endif()
string(REGEX MATCHALL "(^|\n)(test_[a-z_]*|[a-z_]*_bench|fuzz_[a-z_]*|replay_[a-z_]*):" extra "${targets}")
if(extra)
  message(FATAL_ERROR "the plain configure also builds:${extra}")
endif()
file(REMOVE_RECURSE ${work}/plain)

foreach(script run test)
  configure_file(${SOURCE_DIR}/scripts/${script} ${work}/scripts/${script} COPYONLY)
endforeach()
file(WRITE ${work}/scripts/install-deps "#!/usr/bin/env bash\nexit 0\n")
# Records its arguments and job count, then fails so that the script stops there.
file(WRITE ${work}/scripts/build "#!/usr/bin/env bash\necho \"$* JOBS=\${JOBS:-}\" > \"$(dirname \"$0\")/asked\"\nexit 1\n")
file(CHMOD ${work}/scripts/install-deps ${work}/scripts/build PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# script | environment | arguments | what the build was asked for ("" : refused with exit 2)
set(cases
  "run||-j,3,page.htm|Release -DTARNWILLOW_TESTS=OFF -DTARNWILLOW_BENCH=OFF JOBS=3"
  "run|JOBS=2|page.htm|Release -DTARNWILLOW_TESTS=OFF -DTARNWILLOW_BENCH=OFF JOBS=2"
  "run||-j5|Release -DTARNWILLOW_TESTS=OFF -DTARNWILLOW_BENCH=OFF JOBS=5"
  "test||-j,4,-R,x|RelWithDebInfo -DTARNWILLOW_TESTS=ON -DTARNWILLOW_BENCH=ON JOBS=4"
  "test|JOBS=6||RelWithDebInfo -DTARNWILLOW_TESTS=ON -DTARNWILLOW_BENCH=ON JOBS=6"
  "run||-j,0|"
  "test||-j,many|"
  "test|JOBS=x||")
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 script)
  list(GET parts 1 env)
  list(GET parts 2 args)
  list(GET parts 3 expected)
  string(REPLACE "," ";" args "${args}")
  file(REMOVE ${work}/scripts/asked)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=JOBS ${env} bash ${work}/scripts/${script} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(asked "")
  if(EXISTS ${work}/scripts/asked)
    file(STRINGS ${work}/scripts/asked asked)
  endif()
  if(expected STREQUAL "")
    if(NOT rc EQUAL 2 OR NOT err MATCHES "usage: scripts/${script} \\[-j N\\]" OR NOT asked STREQUAL "")
      message(FATAL_ERROR "scripts/${script} ${env} ${args}: exit ${rc}, built '${asked}'\n${out}\n${err}")
    endif()
  elseif(NOT asked STREQUAL expected)
    message(FATAL_ERROR "scripts/${script} ${env} ${args}: built '${asked}', not '${expected}'\n${out}\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
