# The program started without a display: it says, in Chinese and in English, that it needs a
# desktop and what to run instead, and ends with status 1, not with Qt's abort. Under CTest:
#   cmake -DPROGRAM=<the program, empty for the Windows one> -P no_display.cmake
if(PROGRAM STREQUAL "")
  message(STATUS "the Windows program always has a desktop")
  return()
endif()
# No platform named (the desktop's default), and each desktop platform named without its server.
foreach(platform "" "xcb" "wayland")
  # The system's env runs the program in its own place, so that a crash shows as one here.
  execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY "QT_QPA_PLATFORM=${platform}" ${PROGRAM}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(told "QT_QPA_PLATFORM=${platform}: status ${status}, said:\n${out}${err}")
  if(NOT status STREQUAL "1")
    message(FATAL_ERROR "not status 1: ${told}")
  endif()
  foreach(wanted "需要图形界面" "needs a display" "mobforge-check")
    string(FIND "${err}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "no \"${wanted}\": ${told}")
    endif()
  endforeach()
endforeach()
