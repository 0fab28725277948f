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
