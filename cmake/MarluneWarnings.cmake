# GCC 12 reports overlapping copies (-Wrestrict) and overflowing writes
# (-Wstringop-overflow) inside std::string when a literal and a string are
# joined with operator+ and inlined at -O2 and above (GCC bugs 105329 and
# 105651): several dozen false reports across the tree in a Release build.
# In the optimised build types of that compiler they stay warnings but stop
# being errors; everywhere else, the default build (-O1) among them, a report
# of either kind still fails the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options("$<$<CONFIG:Release,MinSizeRel>:-Wno-error=restrict;-Wno-error=stringop-overflow>")
endif()

# marlune_strict_warnings(<targets...>)
# Adds -Wshadow and -Wold-style-cast to targets that build no Qt code: the
# library, the service, the control, the converter, Wayhub, Taskend, the
# platform layer and the simulated plug-in. Qt's headers and moc output would
# not stay clean under them, so the client's modules keep -Wall -Wextra only.
function(marlune_strict_warnings)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -Wshadow -Wold-style-cast)
    endforeach()
endfunction()

# marlune_full_debug_info(<targets...>)
# Full debug information (every variable and parameter, not only line
# tables) for the code that runs in the service: its crash reports list each
# frame's parameters and locals and the program's globals, which the
# debugger reads from it; also for the test programs that crash to check
# those reports. Independent of the build type.
function(marlune_full_debug_info)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -g2)
    endforeach()
endfunction()
