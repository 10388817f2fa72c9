# A per-user install: cmake --install under a fresh prefix, as `--prefix ~/.local` does, lays out
# the same tree as the package, with the menu entries and install state naming the prefix's
# folders, and the copier's paper sizes a file of the installer's own beside the tool.
#   cmake -DBUILD=<build dir> -DPREFIX=<temporary prefix> -P per_user_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

function(expect_line file line)
  file(STRINGS "${PREFIX}/${file}" lines)
  if(NOT "${line}" IN_LIST lines)
    message(FATAL_ERROR "${file} lacks the line \"${line}\"")
  endif()
endfunction()
expect_line(share/applications/org.halvane.Quixbar.desktop "Exec=${PREFIX}/lib/halvane/Qx/Qx32")
expect_line(share/applications/org.halvane.Quixbar.desktop "Path=${PREFIX}/lib/halvane/Qx")
expect_line(share/applications/org.halvane.DovraneConfiguration.desktop
            "Exec=${PREFIX}/lib/halvane/Dv/DvConf32")
expect_line(share/applications/org.halvane.DovraneConfiguration.desktop
            "Path=${PREFIX}/lib/halvane/Dv")
expect_line(etc/xdg/halvane/Win.Ini "Install Path=${PREFIX}/lib/halvane/Dv")

set(paper "${PREFIX}/lib/halvane/Dv/Dv.Lng")
if(IS_SYMLINK "${paper}" OR NOT EXISTS "${paper}")
  message(FATAL_ERROR "${paper} is not a file of its own")
endif()
# Owned by the installing user, who may write it ("%u %A": owner and mode, "-rw-r--r--").
execute_process(COMMAND stat -c "%u %A" "${paper}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode MATCHES "^${user} -rw")
  message(FATAL_ERROR "${paper} is not the installer's to write: ${mode}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "per-user install complete, its paper sizes writable: ${mode}")
