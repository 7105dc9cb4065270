# Runs the program with --help and --version without a display: each prints and exits 0.
foreach(option --help --version)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          "${PROGRAM}" ${option}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${option}: exit ${rc}\n${out}\n${err}")
  endif()
  if(option STREQUAL "--help" AND NOT out MATCHES "Usage: .*tarnwillow .*\\[page\\].*--version")
    message(FATAL_ERROR "--help printed:\n${out}")
  endif()
  if(option STREQUAL "--version" AND NOT out MATCHES "^tarnwillow [0-9]+\\.[0-9]+")
    message(FATAL_ERROR "--version printed:\n${out}")
  endif()
endforeach()

# An option no one knows is refused with the usage text and exit status 2, not taken for a page:
# with a display and without one (where the toolkit would end the program before reading it).
foreach(env "QT_QPA_PLATFORM=offscreen" "--unset=DISPLAY;--unset=WAYLAND_DISPLAY;--unset=QT_QPA_PLATFORM")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} "${PROGRAM}" --bogus page.htm
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown option '--bogus'.*Usage: .*tarnwillow")
    message(FATAL_ERROR "--bogus (${env}): exit ${rc}\n${out}\n${err}")
  endif()
endforeach()
