# The Windows build's view of the native build (KELVO_HOST_BUILD): the tools
# that run at build time, and what they made for the installation tree.
set(KELVO_HOST_BUILD "" CACHE PATH "A native build of the same sources (make build)")
if(NOT EXISTS ${KELVO_HOST_BUILD}/CMakeCache.txt)
  message(FATAL_ERROR "KELVO_HOST_BUILD must name a native build of Kelvo")
endif()
foreach(_tool kelvo_iconmaker:tools/icon kelvo_picturemaker:tools/splash)
  string(REPLACE ":" ";" _parts ${_tool})
  list(GET _parts 0 _name)
  list(GET _parts 1 _dir)
  add_executable(${_name} IMPORTED)
  set_target_properties(${_name} PROPERTIES IMPORTED_LOCATION ${KELVO_HOST_BUILD}/${_dir}/${_name})
endforeach()
set(KELVO_FORMS_OUT_DIR ${KELVO_HOST_BUILD}/forms-out)
set(KELVO_HELP_OUT_DIR ${KELVO_HOST_BUILD}/help-out)

# The programs' icon and version resource, as Explorer and the Start menu
# show them: kelvo.ico from the rendered pictures, one .rc per program.
set(KELVO_WINDOWS_ICO ${CMAKE_BINARY_DIR}/windows/kelvo.ico)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/windows)
function(kelvo_windows_resources target)
  string(REPLACE "." "," KELVO_VERSION_COMMAS "${KELVO_VERSION_TEXT}")
  set(_rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  file(WRITE ${_rc}.in "1 ICON \"${KELVO_WINDOWS_ICO}\"
1 VERSIONINFO
FILEVERSION ${KELVO_VERSION_COMMAS}
PRODUCTVERSION ${KELVO_VERSION_COMMAS}
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"080404b0\"
    BEGIN
      VALUE \"CompanyName\", \"Tamrel\"
      VALUE \"FileDescription\", \"Velmarin\"
      VALUE \"FileVersion\", \"${KELVO_VERSION_TEXT}\"
      VALUE \"InternalName\", \"${target}\"
      VALUE \"OriginalFilename\", \"${target}.exe\"
      VALUE \"ProductName\", \"Velmarin\"
      VALUE \"ProductVersion\", \"${KELVO_VERSION_TEXT}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x804, 1200
  END
END
")
  configure_file(${_rc}.in ${_rc} COPYONLY)
  target_sources(${target} PRIVATE ${_rc})
  set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${KELVO_WINDOWS_ICO})
  add_dependencies(${target} kelvo_ico)
endfunction()
