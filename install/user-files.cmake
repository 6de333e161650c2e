# Installs the files the user changes while using the program: all of them
# into an installation; into the staged tree (KELVO_STAGING set) only those
# it lacks, so that rebuilding never throws away what the user saved.
set(_root "${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_TREE}")

function(kelvo_user_file source relative)
  if(DEFINED ENV{KELVO_STAGING} AND EXISTS "$ENV{DESTDIR}${_root}/${relative}")
    return()
  endif()
  get_filename_component(_folder "${_root}/${relative}" DIRECTORY)
  file(INSTALL "${source}" DESTINATION "${_folder}" USE_SOURCE_PERMISSIONS)
endfunction()

foreach(_folder bin config help data update)
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${_root}/${_folder}")
endforeach()
foreach(_relative IN LISTS KELVO_USER_FILES)
  if(EXISTS "${KELVO_USER_FILES_FROM}/${_relative}")
    kelvo_user_file("${KELVO_USER_FILES_FROM}/${_relative}" "${_relative}")
  endif()
endforeach()
foreach(_from IN LISTS KELVO_DATA_FROM)
  if(IS_DIRECTORY "${_from}")
    file(GLOB_RECURSE _files RELATIVE "${_from}" "${_from}/*")
    foreach(_relative IN LISTS _files)
      kelvo_user_file("${_from}/${_relative}" "data/${_relative}")
    endforeach()
  endif()
endforeach()
