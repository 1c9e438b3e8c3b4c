# Copies every file below SOURCE into DESTINATION unless a file of that name is
# already there, so the user's own edits survive a rebuild.
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(file IN LISTS files)
    if(NOT EXISTS "${DESTINATION}/${file}")
        get_filename_component(folder "${DESTINATION}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY "${SOURCE}/${file}" DESTINATION "${folder}")
    endif()
endforeach()
