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
# debugger reads from it. Independent of the build type.
function(marlune_full_debug_info)
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -g2)
    endforeach()
endfunction()
